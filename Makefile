# The two commands a new machine needs: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Line tables only: backtraces and sanitizer reports still name each function, file and line, and the build
# takes about a third less CPU than with full debug information. A Debug build keeps it all for a debugger.
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO='-O2 -g1 -DNDEBUG'

SANITIZE_DIR ?= build-sanitize
# Optimised a little: the face detection and the video encoding in the tests are slow without it. The
# instrumentation makes GCC's maybe-uninitialized analysis flag sound code (moves of an empty std::optional,
# as GCC's manual warns of sanitizers); the normal build keeps that warning an error, every other one stays an
# error here too. Every source is compiled on its own, not in the normal build's batches, so a missing include
# fails here.
SANITIZE_FLAGS ?= -DCORVEL_UNITY_BUILD=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO='-O1 -g' \
	-DCMAKE_CXX_FLAGS='-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -Wno-maybe-uninitialized' \
	-DCMAKE_EXE_LINKER_FLAGS='-fsanitize=address,undefined' -DCORVEL_BUILD_BENCHMARKS=OFF
# A report stops the test that caused it. Qt and the font libraries keep allocations to the end of the
# process, so leaks are not counted.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
FUZZ_RUNS ?= 100000

.PHONY: deps configure build run test check bench format clean tour sanitize fuzz monkey

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	QT_MEDIA_BACKEND=ffmpeg ./$(BUILD_DIR)/src/corvel

test: build check
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Layer boundaries, the test files' namespaces and formatting, checked before the tests run.
check:
	./scripts/check-layers.sh
	./scripts/check-test-namespaces.sh
	find src tests bench scripts -name '*.cpp' -o -name '*.h' | xargs clang-format --dry-run --Werror

tour: build
	./$(BUILD_DIR)/tests/Tour/corvel_tour --out $(BUILD_DIR)/tour

# Seeded input events against the real application: on the sanitizer build when `make sanitize` made one,
# else on the normal build. MONKEY_SEEDS, MONKEY_FIRST_SEED and MONKEY_EVENTS set the run.
MONKEY_DIR = $(if $(wildcard $(SANITIZE_DIR)/build.ninja),$(SANITIZE_DIR),$(BUILD_DIR))
monkey: deps
	$(if $(wildcard $(MONKEY_DIR)/build.ninja),,cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS))
	cmake --build $(MONKEY_DIR) -j $(JOBS) --target corvel_monkey
	$(SANITIZE_ENV) ./$(MONKEY_DIR)/tests/Monkey/corvel_monkey

sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -G Ninja $(SANITIZE_FLAGS)
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && $(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

fuzz: deps
	cmake -S . -B $(SANITIZE_DIR) -G Ninja $(SANITIZE_FLAGS)
	cmake --build $(SANITIZE_DIR) -j $(JOBS) --target corvel_fuzz
	$(SANITIZE_ENV) ./$(SANITIZE_DIR)/tests/corvel_fuzz --runs $(FUZZ_RUNS)

bench: build
	./scripts/run-benchmarks.sh $(BUILD_DIR)

format:
	find src tests bench scripts -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
