// Built into the tests only under the leak checker. A library unloaded before the process ends
// takes with it the pointers that kept its memory reachable and the names of its code, so its
// own allocations for the whole run would show as leaks of an unknown module. Here libraries
// stay loaded until the end.
extern "C" int dlclose(void* /*handle*/) {
    return 0;
}
