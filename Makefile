# Shortcuts for ./run.sh, ./test.sh and the benchmark.
.PHONY: run test bench clean

run:
	@./run.sh

test:
	@./test.sh

bench:
	@scripts/build.sh
	@$${BUILD:-build}/bench/kelvo-bench

clean:
	@rm -rf $${BUILD:-build}
