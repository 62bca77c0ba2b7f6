# The commands of the README: `make run`, `make test` and `make test-asan`. All set up the machine
# first.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
# Leaks reported from inside the system's GL driver are not ours; nothing else is suppressed.
# LeakSanitizer does not follow the dynamic TLS blocks of loaded libraries (intercept_tls_get_addr=0):
# with this clang and C library its record of them could hold a stale block, and its tracer then
# crashed at exit after the test had passed. Not following them can only report more, never hide one.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/leak-suppressions.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: setup configure build run test test-asan bench clean

setup:
	bash scripts/setup

configure: setup
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the game and the asset manifests it reads at start; the tests and benchmarks are built by
# `make test` and `make bench`.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target brisko-ovrel manifests
	./$(BUILD)/brisko-ovrel

test: build
	cd $(BUILD) && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ctest --output-on-failure -j $(JOBS)

# The game and its tests built with clang, AddressSanitizer and UndefinedBehaviorSanitizer in a folder
# of their own, then the whole suite.
test-asan: setup
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) -G Ninja -DBRISKO_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null $(SANITIZER_ENV) \
		ctest --output-on-failure -j $(JOBS)

bench: build
	for b in $(BUILD)/bench_*; do $$b; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
