# Plain `make` lists the targets.
JOBS ?= $(shell nproc)
ARGS ?=
FUZZ_SECONDS ?= 60
FUZZ_TIMEOUT ?= 10

.PHONY: help deps release run signature reference test bench fuzz clean

help:
	@echo "make run    optimised build, then the game plays itself headless in your game folder"
	@echo "            (\$$XDG_DATA_HOME/fernwhistle, else ~/.local/share/fernwhistle; a second run"
	@echo "            goes on from there); flags with ARGS=\"...\", e.g. ARGS=\"--fresh --levels 3\""
	@echo "make signature  optimised build, then the signature of the reference run"
	@echo "make reference  optimised build, then the reference run rewrites tests/desktop/reference_run.txt"
	@echo "make test   AddressSanitizer + UndefinedBehaviorSanitizer build, then the whole suite;"
	@echo "            it builds the benchmarks too, and with clang installed the fuzz targets,"
	@echo "            each run once over its corpus (without clang it says it skipped them)"
	@echo "make bench  the benchmarks (bench/)"
	@echo "make fuzz   the libFuzzer targets with clang, FUZZ_SECONDS=$(FUZZ_SECONDS) each; an input"
	@echo "            taking FUZZ_TIMEOUT=$(FUZZ_TIMEOUT) seconds counts as a hang"
	@echo "make clean  removes build/"

deps:
	@scripts/deps.sh

release: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DFW_TESTS=OFF
	cmake --build build/release -j $(JOBS) --target fernwhistle

run: release
	./build/release/desktop/fernwhistle $(ARGS)

# The reference run (scripts/reference_run.sh) that tests/desktop/test_reference_run.cpp
# compares line by line with tests/desktop/reference_run.txt.
signature: release
	@scripts/reference_run.sh build/release/desktop/fernwhistle | grep '^signature: '

reference: release
	scripts/reference_run.sh build/release/desktop/fernwhistle > tests/desktop/reference_run.txt.new || \
	  { rm -f tests/desktop/reference_run.txt.new; exit 1; }
	mv tests/desktop/reference_run.txt.new tests/desktop/reference_run.txt
	@grep '^signature: ' tests/desktop/reference_run.txt

# The test build also builds the benchmarks (built, not run); then, where
# clang is installed, the fuzz targets, each run once over its shipped corpus.
test: deps
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFW_SANITIZE=ON -DFW_TESTS=ON \
	  -DFW_BENCH=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1"
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure -j $(JOBS) --timeout 300
	JOBS=$(JOBS) FUZZ_TIMEOUT=$(FUZZ_TIMEOUT) scripts/fuzz.sh corpus

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DFW_TESTS=OFF -DFW_BENCH=ON
	cmake --build build/bench -j $(JOBS) --target benchmarks
	./build/bench/bench/benchmarks

fuzz:
	@scripts/deps.sh fuzz
	JOBS=$(JOBS) FUZZ_TIMEOUT=$(FUZZ_TIMEOUT) scripts/fuzz.sh fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
