# Entry points for crystallographers and for CI. See README.md.
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
RUNDIR ?= $(BUILD)/run-chrysoberyl

.PHONY: deps build run test gui screenshot clean

deps:
	sh scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

# Runs the engine on the bundled chrysoberyl example in a scratch directory.
run: build
	rm -rf $(RUNDIR) && mkdir -p $(RUNDIR)
	cp examples/chrysoberyl/INPUT.IN $(RUNDIR)/INPUT.IN
	cd $(RUNDIR) && $(CURDIR)/$(BUILD)/engine/dravolimetry
	@echo
	@echo "The report is in $(RUNDIR)/OUTPUT.OUT"

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Opens the front end from the build tree, beside the engine; it works in that directory.
gui: build
	$(BUILD)/engine/dravolimetryGUI

# A picture of the window after a run of the default example, report tab showing:
# $(BUILD)/screenshot/dravolimetryGUI.png
screenshot: build
	sh scripts/install-deps.sh xvfb
	sh scripts/gui-screenshot.sh $(BUILD)

clean:
	rm -rf $(BUILD)
