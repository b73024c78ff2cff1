# The two commands of the README: `make run` and `make test`. Both install what is missing.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test bench fuzz fuzz-smoke format screenshots clean

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/tools/orvid

# The fuzz run comes first so that the test runner's summary closes the output.
test: build
	$(MAKE) fuzz-smoke
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The movie reader under libFuzzer for about 30 seconds, in a clang build of its own, seeded
# with the test writer's movies; any crash or sanitizer report fails.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
FUZZ_SYMBOLIZER := $(firstword $(wildcard /usr/lib/llvm-19/bin/llvm-symbolizer /usr/bin/llvm-symbolizer))
fuzz-smoke: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++-19 \
	  -DORVID_BUILD_FUZZ=ON -DORVID_BUILD_TESTS=OFF -DORVID_BUILD_BENCH=OFF -DORVID_BUILD_SDL=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target swf_fuzz swf_fuzz_seeds
	rm -rf $(FUZZ_BUILD)/seeds && mkdir -p $(FUZZ_BUILD)/seeds $(FUZZ_BUILD)/corpus
	./$(FUZZ_BUILD)/fuzz/swf_fuzz_seeds $(FUZZ_BUILD)/seeds
	ASAN_SYMBOLIZER_PATH=$(FUZZ_SYMBOLIZER) ./$(FUZZ_BUILD)/fuzz/swf_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=20 -rss_limit_mb=2048 \
	  -print_final_stats=1 $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/seeds

bench: build
	./scripts/run-benchmarks $(BUILD)

# The README's pictures, made anew by the driver into docs/screens/.
screenshots: build
	./scripts/screenshots --driver $(BUILD)/tools/orvid-driver

format:
	find platform app navigation presentation lessons say_movie tools tests bench fuzz \
	  \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format -i

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
