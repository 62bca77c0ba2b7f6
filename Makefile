# The two commands of the README: `make run` and `make test`. Both set up the machine first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: setup configure build run test bench clean

setup:
	bash scripts/setup

configure: setup
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/brisko-ovrel

test: build
	cd $(BUILD) && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ctest --output-on-failure -j $(JOBS)

bench: build
	for b in $(BUILD)/bench_*; do $$b; done

clean:
	rm -rf $(BUILD)
