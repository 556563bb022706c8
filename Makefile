# The two set-up commands: `make run` plays the game, `make test` builds and runs every test.
# Both install what a fresh Debian 12 machine lacks first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
ARGS       ?=
WEB_BUILD  ?= build-web
WEB_PORT   ?= 8765

.PHONY: all deps configure build run test sanitize bench fuzz soak balance clean format web web-deps web-serve web-test

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)/marrowfen $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@bash tests/web/run.sh $(WEB_BUILD) --if-built

sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMARROWFEN_SANITIZE=ON -DMARROWFEN_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench: build
	@bash scripts/bench.sh $(BUILD)

# Each fuzz target for FUZZ_SECONDS (60 by default) under ASan and UBSan: make fuzz FUZZ_SECONDS=600
fuzz: deps
	@bash scripts/fuzz.sh $(ARGS)

# Thousands of headless levels with random taps, pauses, ad outcomes and test groups.
soak: build
	@bash scripts/soak.sh $(BUILD) $(ARGS)

# The letter-handling table and the level-balance report, written into OUT.
balance: build
	@bash scripts/balance.sh $(BUILD) $(ARGS)

# The browser build: the page, its .js loader, .wasm and packed .data in $(WEB_BUILD)/.
web-deps:
	@bash scripts/install-web-deps.sh

web: deps web-deps
	@bash scripts/build-web.sh $(WEB_BUILD)

# Serves the page on 127.0.0.1 and prints its address.
web-serve: web
	@python3 scripts/web-serve.py $(WEB_BUILD) --port $(WEB_PORT)

# The page played in a headless browser (make test runs it too when the web build is there).
web-test: web
	@bash tests/web/run.sh $(WEB_BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD)

format:
	find src tests bench -name '*.?pp' | xargs clang-format -i
