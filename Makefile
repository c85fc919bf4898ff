# The commands of the README: `make run` builds and runs qroot, `make test`
# builds everything and runs the test suite, `make web` builds the
# WebAssembly build into build-web/: the page (qroot in a browser,
# build-web/page/), whose qroot.js and qroot.wasm also run under node.
# Where Debian's emscripten is installed, `make test` builds that too and runs
# its tests under node.
BUILD ?= build
WEB_BUILD ?= build-web
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The builds' makes run under this one: no "Entering directory" lines from them.
MAKEFLAGS += --no-print-directory
WEB_TOOLCHAIN = $(CURDIR)/tools/toolchains/wasm32-emscripten.cmake

.PHONY: all run test web dependencies configure clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

dependencies:
	@sh tools/install-dependencies

configure: dependencies
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DQROOT_WEB=ON -DQROOT_WEB_BUILD=$(abspath $(WEB_BUILD)) >&2

# The configure and build steps report their progress on standard error, so
# that standard output carries the dialogue alone (make run > file).
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target qroot >&2
	@$(BUILD)/qroot

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

web:
	@QROOT_WITH_WEB=1 sh tools/install-dependencies
	@cmake -S . -B $(WEB_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(WEB_TOOLCHAIN) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(WEB_BUILD) -j $(JOBS)

clean:
	rm -rf $(BUILD) $(WEB_BUILD)
