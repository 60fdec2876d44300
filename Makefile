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
	@echo "make test   AddressSanitizer + UndefinedBehaviorSanitizer build, then the whole suite"
	@echo "            (the first run builds everything: about 4 minutes on 15 cores)"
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

test: deps
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFW_SANITIZE=ON -DFW_TESTS=ON \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1"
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
	  len=$$(awk -v n=$$n '$$1 == n { print $$2 }' tests/fuzz/max_len.txt); \
	  from=$$(awk -v n=$$n '$$1 == n { print "tests/fuzz/corpus/" $$2 }' tests/fuzz/seeds_from.txt); \
	  echo "== $$n"; $$f -max_total_time=$(FUZZ_SECONDS) -timeout=$(FUZZ_TIMEOUT) -max_len=$${len:-4096} \
	    -print_final_stats=1 build/fuzz/corpus/$$n tests/fuzz/corpus/$$n $$from || exit 1; \
	done

clean:
	rm -rf build
