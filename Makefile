# zorpcot: the two set-up commands are `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build test demo bench fuzz clean

deps:
	scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: build
	scripts/demo.sh $(BUILD)

bench:
	scripts/install-deps.sh curl   # the whole-run baselines post with curl
	cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORPCOT_BENCH=ON -DZORPCOT_TESTS=OFF
	cmake --build $(BUILD)-bench -j $(JOBS)
	scripts/bench.sh $(BUILD)-bench

# Every fuzz target for FUZZ_SECONDS each (clang, libFuzzer, ASan, UBSan).
FUZZ_SECONDS ?= 60
fuzz:
	JOBS=$(JOBS) scripts/fuzz.sh $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(BUILD)-bench build-fuzz
