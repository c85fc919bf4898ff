# The two commands of the README: `make run` builds and runs qroot,
# `make test` builds everything and runs the test suite.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The builds' makes run under this one: no "Entering directory" lines from them.
MAKEFLAGS += --no-print-directory

.PHONY: all run test dependencies configure clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

dependencies:
	@sh tools/install-dependencies

configure: dependencies
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >&2

# The configure and build steps report their progress on standard error, so
# that standard output carries the dialogue alone (make run > file).
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target qroot >&2
	@$(BUILD)/qroot

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
