# make run   builds and starts Kelo
# make test  builds and runs every test
# make fuzz  runs every fuzz target with libFuzzer and the sanitizers
# make test-sanitize  every test under AddressSanitizer and UBSan (build-asan/)
# make test-thread    the threaded programs' tests under ThreadSanitizer (build-tsan/)
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test test-sanitize test-thread bench fuzz clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
		cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE); \
	fi

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/kelo

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300

test-sanitize: deps
	@JOBS=$(JOBS) scripts/test-sanitize address

test-thread: deps
	@JOBS=$(JOBS) scripts/test-sanitize thread

bench: build
	@for b in $(BUILD_DIR)/bench/*; do echo "== $$b"; $$b; done

# FUZZ_SECONDS=60 per target; FUZZ_TARGETS to pick some (see fuzz/).
fuzz: deps
	@scripts/fuzz

clean:
	rm -rf $(BUILD_DIR)
