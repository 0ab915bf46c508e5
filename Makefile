# Entry points for crystallographers and for CI. See README.md.
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
RUNDIR ?= $(BUILD)/run-chrysoberyl

.PHONY: deps build run test test-asan test-tsan fuzz-build fuzz-short fuzz bench gui screenshot clean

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
	@echo "==================== $(RUNDIR)/OUTPUT.OUT ===================="
	@cat $(RUNDIR)/OUTPUT.OUT
	@echo
	@echo "The report is in $(RUNDIR)/OUTPUT.OUT"

# The release tests, then the same tests under the sanitizers and under ThreadSanitizer, then a
# short fuzz run.
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory test-tsan
	$(MAKE) --no-print-directory fuzz-short

# The engine and its tests built with AddressSanitizer and UndefinedBehaviorSanitizer (and the
# library's index checks), without the Qt front end, and their test run. A finding ends the
# program with status 86, which no ending of the engine has.
ASANBUILD ?= $(BUILD)-asan
SANITIZER_ENV = ASAN_OPTIONS=exitcode=86:detect_leaks=1 \
  UBSAN_OPTIONS=print_stacktrace=1:exitcode=86
test-asan: deps
	cmake -S . -B $(ASANBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVO_SANITIZE=ON \
	  -DDRAVO_BUILD_GUI=OFF
	cmake --build $(ASANBUILD) -j $(JOBS)
	cd $(ASANBUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# The engine and its tests built with ThreadSanitizer, without the Qt front end, and their test
# run: the runs of the end-to-end tests use all processors, and the test of parallel runs
# compares them with -j 1. A report ends the program with status 86, as above.
TSANBUILD ?= $(BUILD)-tsan
TSAN_ENV = TSAN_OPTIONS=exitcode=86:halt_on_error=1:second_deadlock_stack=1
test-tsan: deps
	cmake -S . -B $(TSANBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVO_TSAN=ON \
	  -DDRAVO_BUILD_GUI=OFF
	cmake --build $(TSANBUILD) -j $(JOBS)
	cd $(TSANBUILD) && $(TSAN_ENV) ctest --output-on-failure -j $(JOBS)

# libFuzzer on INPUT.IN (fuzz/README.md), built with Clang and the sanitizers. The seeds are
# fuzz/corpus; what the fuzzer adds goes to $(FUZZBUILD)/corpus and a fault's input to
# $(FUZZBUILD)/artifacts, to be kept in fuzz/regressions once fixed.
FUZZBUILD ?= $(BUILD)-fuzz
FUZZTIME ?= 60
LONGFUZZTIME ?= 1800
FUZZDIR = $(abspath $(FUZZBUILD))
# The CIF import has a fuzz target of its own, seeded with the test CIF files.
FUZZCIFTIME ?= 20
FUZZCIFFLAGS = -timeout=20 -rss_limit_mb=2048 -max_len=8192 \
  -artifact_prefix=$(FUZZDIR)/artifacts/ $(FUZZDIR)/cif-corpus \
  $(CURDIR)/tests/engine/cif/data $(CURDIR)/tests/engine/cif/data/broken
FUZZFLAGS = -timeout=60 -rss_limit_mb=2048 -max_len=4096 -dict=$(CURDIR)/fuzz/input.dict \
  -artifact_prefix=$(FUZZDIR)/artifacts/ $(FUZZDIR)/corpus $(CURDIR)/fuzz/corpus
fuzz-build: deps
	cmake -S . -B $(FUZZBUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DDRAVO_FUZZ=ON -DDRAVO_BUILD_GUI=OFF -DDRAVO_BUILD_TESTS=OFF
	cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzz_input fuzz_cif
	mkdir -p $(FUZZBUILD)/corpus $(FUZZBUILD)/artifacts $(FUZZBUILD)/cif-corpus

# The short run of make test, with a fixed seed so that every run explores the same sequence of
# inputs; its log is shown in full only when it fails.
fuzz-short: fuzz-build
	@echo "Fuzzing INPUT.IN for $(FUZZTIME) s (log: $(FUZZBUILD)/fuzz-short.log)"
	@$(SANITIZER_ENV) $(FUZZBUILD)/fuzz/fuzz_input $(FUZZFLAGS) -seed=1 -max_total_time=$(FUZZTIME) \
	  -print_final_stats=1 >$(FUZZBUILD)/fuzz-short.log 2>&1 || \
	  { tail -n 60 $(FUZZBUILD)/fuzz-short.log; echo "fuzz: fault found, input in $(FUZZBUILD)/artifacts"; exit 1; }
	@grep -E 'DONE|stat::number_of_executed_units|stat::new_units_added' $(FUZZBUILD)/fuzz-short.log
	@echo "Fuzzing the CIF import for $(FUZZCIFTIME) s (log: $(FUZZBUILD)/fuzz-cif-short.log)"
	@$(SANITIZER_ENV) $(FUZZBUILD)/fuzz/fuzz_cif $(FUZZCIFFLAGS) -seed=1 \
	  -max_total_time=$(FUZZCIFTIME) -print_final_stats=1 >$(FUZZBUILD)/fuzz-cif-short.log 2>&1 || \
	  { tail -n 60 $(FUZZBUILD)/fuzz-cif-short.log; echo "fuzz: fault found, input in $(FUZZBUILD)/artifacts"; exit 1; }
	@grep -E 'DONE|stat::number_of_executed_units|stat::new_units_added' $(FUZZBUILD)/fuzz-cif-short.log

# The long run, one worker per core.
fuzz: fuzz-build
	$(SANITIZER_ENV) $(FUZZBUILD)/fuzz/fuzz_input $(FUZZFLAGS) -fork=$(JOBS) \
	  -max_total_time=$(LONGFUZZTIME) -print_final_stats=1

# Benchmark of the engine (bench/README.md): run time, elements explored per second and time per
# region step for the records of bench/records and the default example, the survey's throughput,
# the processor and wall-clock time of every example; then the engine under the front end against
# the engine alone and the window with a report of a million lines, under Xvfb. A release build of
# the programs and the benchmarks, without the tests, in a directory of its own.
BENCHBUILD ?= $(BUILD)/bench-release
bench: deps
	sh scripts/install-deps.sh libbenchmark-dev xvfb
	cmake -S . -B $(BENCHBUILD) -DCMAKE_BUILD_TYPE=Release -DDRAVO_BUILD_BENCH=ON \
	  -DDRAVO_BUILD_GUI=ON -DDRAVO_BUILD_TESTS=OFF
	cmake --build $(BENCHBUILD) -j $(JOBS) --target dravo_bench dravo_bench_frontend
	$(BENCHBUILD)/bench/dravo_bench
	sh scripts/with-xvfb.sh $(BENCHBUILD)/bench/dravo_bench_frontend

# Opens the front end from the build tree, beside the engine; it works in that directory.
gui: build
	$(BUILD)/engine/dravolimetryGUI

# Pictures of the window: the form, and after a run the report, the twin-law table, the plot and
# the stereogram, in $(BUILD)/screenshot
screenshot: build
	sh scripts/install-deps.sh xvfb
	sh scripts/gui-screenshot.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASANBUILD) $(TSANBUILD) $(FUZZBUILD)
