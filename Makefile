# The two commands of the README: `make run` builds and runs qroot,
# `make test` builds everything and runs the test suite.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all run test dependencies configure clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

dependencies:
	@sh tools/install-dependencies

configure: dependencies
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target qroot >/dev/null
	@$(BUILD)/qroot

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
