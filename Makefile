# The two commands of the README: `make run` and `make test`. Both install what is missing.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test bench fuzz-smoke sanitized-tests format screenshots clean

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The application in its window. By default against the project's sample lesson server on
# 127.0.0.1:$(LESSON_PORT), started first and stopped when the window closes; with
# SAMPLE_LESSONS=no against the lesson server, probe and manifest that CMAKE_FLAGS name.
SAMPLE_LESSONS ?= yes
LESSON_PORT ?= 8631
LESSON_DIR ?= $(BUILD)/sample-lessons
ifeq ($(SAMPLE_LESSONS),yes)
run: configure
	./scripts/run-with-sample-lessons $(BUILD) $(LESSON_PORT) $(LESSON_DIR) $(CMAKE_FLAGS)
else
run: build
	./$(BUILD)/tools/orvid
endif

# The suite, then the fuzz run and the suite again under the sanitizers, each of those two in a
# build of its own and printing one line (their logs lie in their build folders).
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz-smoke
	@$(MAKE) --no-print-directory sanitized-tests

# The movie reader, player and renderer under libFuzzer for about 30 seconds, in a clang
# build of its own, seeded with the test writer's movies; any crash or sanitizer report fails.
# It prints one line; its log is $(FUZZ_BUILD)/fuzz.log.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
fuzz-smoke: deps
	@JOBS=$(JOBS) ./scripts/fuzz-smoke $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The whole suite under AddressSanitizer and LeakSanitizer: any leak of the project's code or
# memory error fails.
SANITIZE_BUILD ?= build-asan
sanitized-tests: deps
	@JOBS=$(JOBS) ./scripts/sanitized-tests $(SANITIZE_BUILD)

bench: build
	./scripts/run-benchmarks $(BUILD)

# The README's pictures, made anew by the driver into docs/screens/.
screenshots: build
	./scripts/screenshots --driver $(BUILD)/tools/orvid-driver

format:
	find platform settings app navigation presentation lessons say_movie tools tests bench fuzz \
	  \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format -i

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(SANITIZE_BUILD)
