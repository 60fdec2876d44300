# make run   build an optimised build and let the player play the game headless (ARGS="..." for flags)
# make test  build with ASan + UBSan and run the whole suite
# make bench build and run the benchmarks
# make fuzz  build the libFuzzer targets with clang and run each (FUZZ_SECONDS each; an input
#            taking FUZZ_TIMEOUT seconds counts as a hang); seeds come from tests/fuzz/corpus/,
#            new units go to build/fuzz/corpus/
JOBS ?= $(shell nproc)
ARGS ?=
FUZZ_SECONDS ?= 60
FUZZ_TIMEOUT ?= 10

.PHONY: deps run test bench fuzz clean

deps:
	@scripts/deps.sh

run: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DFW_TESTS=OFF
	cmake --build build/release -j $(JOBS) --target fernwhistle
	./build/release/desktop/fernwhistle $(ARGS)

test: deps
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFW_SANITIZE=ON -DFW_TESTS=ON \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g"
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DFW_TESTS=OFF -DFW_BENCH=ON
	cmake --build build/bench -j $(JOBS) --target benchmarks
	./build/bench/bench/benchmarks

fuzz:
	@scripts/deps.sh fuzz
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DFW_TESTS=OFF -DFW_FUZZ=ON -DFW_SANITIZE=ON
	cmake --build build/fuzz -j $(JOBS)
	@for f in build/fuzz/tests/fuzz/fuzz_*; do \
	  n=$$(basename $$f); mkdir -p tests/fuzz/corpus/$$n build/fuzz/corpus/$$n; \
	  echo "== $$n"; $$f -max_total_time=$(FUZZ_SECONDS) -timeout=$(FUZZ_TIMEOUT) -print_final_stats=1 \
	    build/fuzz/corpus/$$n tests/fuzz/corpus/$$n || exit 1; \
	done

clean:
	rm -rf build
