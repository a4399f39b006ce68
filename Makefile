# make run   builds and starts Kelo
# make test  builds and runs every test
# make fuzz  runs every fuzz target with libFuzzer and the sanitizers
# make test-sanitize  every test under AddressSanitizer and UBSan (build-asan/)
# make test-thread    the threaded programs' tests under ThreadSanitizer (build-tsan/)
# make install    installs into /usr/local (PREFIX=... for another prefix)
# make uninstall  removes what the last make install put there
# make package    builds the Debian package (build/kelo_*.deb)
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test test-sanitize test-thread bench fuzz install uninstall package clean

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

# A failure's assertions are printed again last: CI's log may keep only the end.
test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300 || \
		{ status=$$?; $(CURDIR)/scripts/test-failures .; exit $$status; }

test-sanitize: deps
	@JOBS=$(JOBS) scripts/test-sanitize address

test-thread: deps
	@JOBS=$(JOBS) scripts/test-sanitize thread

# Not after `build`: under sudo that would leave root's files in the build folder.
install:
	@cmake --install $(BUILD_DIR) $(if $(PREFIX),--prefix "$(PREFIX)")

# The install's manifest lists every file it wrote; libexec/kelo is Kelo's own folder.
uninstall:
	@test -f $(BUILD_DIR)/install_manifest.txt || { echo "uninstall: no $(BUILD_DIR)/install_manifest.txt"; exit 1; }
	@xargs -d '\n' rm -fv -- < $(BUILD_DIR)/install_manifest.txt
	@grep '/libexec/kelo/' $(BUILD_DIR)/install_manifest.txt | head -n 1 | xargs -r -d '\n' dirname | \
		xargs -r -d '\n' rmdir --ignore-fail-on-non-empty --

package: build
	@cmake --build $(BUILD_DIR) --target package

bench: build
	@for b in $(BUILD_DIR)/bench/*; do echo "== $$b"; $$b; done

# FUZZ_SECONDS=60 per target; FUZZ_TARGETS to pick some (see fuzz/).
fuzz: deps
	@scripts/fuzz

clean:
	rm -rf $(BUILD_DIR)
