# The two promises of the README: `make run` and `make test` work on a fresh Debian machine.
BUILD ?= build
KRV ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
# The second test pass: the same suite under AddressSanitizer and UndefinedBehaviorSanitizer.
# Tests labelled no-asan (an X server of their own, long playthroughs, the soak) run in the
# plain pass only, to keep CI's time.
ASAN_BUILD ?= build-asan
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/hardening/lsan.supp:print_suppressions=0
FUZZ_BUILD ?= build-fuzz
# make install PREFIX=/usr DESTDIR=/tmp/stage puts the files under /tmp/stage/usr.
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build run run-targets test test-asan bench fuzz install deb clean

all: build

deps:
	@./scripts/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# `make run` builds only what it runs (the player, its part helper, krvtool and the sample
# demo) and fetches nothing; `make test` builds and fetches the rest. KRV is a path from
# where the user stands, also with `make -C`.
RUN_TARGETS := korvanel korvanel-part krvtool archive_sample
USER_DIR := $(or $(PWD),$(CURDIR))

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS)
	@krv="$(KRV)"; \
	case "$$krv" in "") krv="$(BUILD)/demo/sample.krv" ;; /*) ;; *) krv="$(USER_DIR)/$$krv" ;; esac; \
	echo "$(BUILD)/src/korvanel $$krv"; \
	"$(BUILD)/src/korvanel" "$$krv"

# For the test that keeps RUN_TARGETS to targets the build has.
run-targets:
	@echo $(RUN_TARGETS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600
	@$(MAKE) --no-print-directory test-asan

$(ASAN_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DKORVANEL_SANITIZE=ON -DKORVANEL_BENCH=OFF

test-asan: $(ASAN_BUILD)/CMakeCache.txt
	$(SANITIZER_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) --timeout 900 -LE no-asan

# libFuzzer targets in a clang build of their own; each runs FUZZ_SECONDS on its corpus.
$(FUZZ_BUILD)/CMakeCache.txt: | deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DKORVANEL_FUZZ=ON -DKORVANEL_BENCH=OFF

fuzz: $(FUZZ_BUILD)/CMakeCache.txt
	$(SANITIZER_ENV) cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	$(SANITIZER_ENV) ./fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b || exit 1; done

# Into the live system (no DESTDIR) the install also refreshes the desktop's caches.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# $(BUILD)/korvanel_VERSION_ARCH.deb, for `apt-get install ./korvanel_*.deb`.
deb: build
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/korvanel_*.deb

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
