# Thin wrapper: `make run` starts the program, `make test` runs every test.
# Both install missing Debian packages, configure and build first.
BUILD ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	    echo "No display: start it under a virtual one with 'xvfb-run -a make run' (package xvfb)."; \
	    exit 1; \
	fi
	@$(BUILD)/kelvo-timers

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@$(BUILD)/bench/kelvo-bench

clean:
	@rm -rf $(BUILD)
