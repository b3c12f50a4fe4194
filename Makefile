# SPDX-License-Identifier: GPL-3.0-or-later
# Shortcuts for ./run.sh, ./test.sh and the benchmark.
.PHONY: run test bench load startup idle clean

run:
	@./run.sh

test:
	@./test.sh

bench:
	@scripts/build.sh kelvo-bench
	@$${BUILD:-build}/bench/kelvo-bench

# A desk of running cards left to run in real time: `make load ARGS="1000 20 mixed"`.
load:
	@scripts/build.sh kelvo-load
	@$${BUILD:-build}/bench/kelvo-load $(ARGS)

# Start-up against a bare Qt window, under Xvfb: `make startup ARGS=7`.
startup:
	@scripts/build.sh kelvo-timers
	@bench/startup.sh $(ARGS)

# What the program costs while it waits, shown and hidden: `make idle ARGS=60`.
idle:
	@scripts/build.sh
	@bench/idle.sh $(ARGS)

clean:
	@rm -rf $${BUILD:-build}
