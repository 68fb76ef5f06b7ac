# `make help` lists the targets and the settings; `make` alone builds the
# program.
BUILD ?= build
DEB_BUILD ?= build-deb
DOS_BUILD ?= build-dos
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
# The tests mostly wait on programs in pseudo-terminals and on DOSBox, so on a
# machine of few cores twice as many run at once as there are cores.
TEST_JOBS ?= $(shell n=$(JOBS); echo $$(( n < 4 ? 2 * n : n )))
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DESTDIR ?=
DIR ?=

# cmake --build runs make below this one: no "Entering directory" lines.
MAKEFLAGS += --no-print-directory

.PHONY: all build run install deb test test-sanitize deps test-deps dos dos-run clean help

all: build

help:
	@echo 'make [TARGET] [SETTING=value ...]; the targets:'
	@echo '  all, build     the program and its compressed documents in $(BUILD)/ (the default)'
	@echo '  run            build, then run it in a fresh copy of the sample drawings, or in DIR=path'
	@echo '  install        install the program stripped, its manual page and documents (PREFIX, DESTDIR)'
	@echo '  deb            the Debian package, from a build of the program alone in $(DEB_BUILD)/'
	@echo '  test           build everything and run every test in $(BUILD)/'
	@echo '  test-sanitize  the tests again under AddressSanitizer and UBSan, in $(SANITIZE_BUILD)/'
	@echo '  deps           check (as root: install) the packages the program needs'
	@echo '  test-deps      the same for the packages the tests need too'
	@echo '  dos            MARLGATE.COM and MARLGATE.EXE for MS-DOS, in $(DOS_BUILD)/'
	@echo '  dos-run        MarlGate in DOSBox on a fresh copy of the sample drawings, or in DIR=path'
	@echo '  clean          remove every build directory'
	@echo '  help           this list'
	@echo 'Settings: BUILD=$(BUILD) JOBS=$(JOBS) TEST_JOBS=$(TEST_JOBS) CMAKE_FLAGS=... PREFIX=$(PREFIX) DESTDIR=... DIR=...'
	@echo 'One test: cd $(BUILD) && ctest -R Name --output-on-failure (see docs/hacking.md).'

deps:
	@scripts/deps.sh

test-deps:
	@scripts/deps.sh --test

# Only the program and its installed documents: no test, no benchmark.
build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target marlgate installed_docs

# The sample directory is copied afresh for every run, so that the task
# scripts a run leaves never reach the checkout.
run: build
ifeq ($(DIR),)
	@rm -rf $(BUILD)/run && mkdir -p $(BUILD)/run && cp -R examples/drawings $(BUILD)/run/
	@cd $(BUILD)/run/drawings && exec "$(abspath $(BUILD))/marlgate"
else
	@cd "$(DIR)" && exec "$(abspath $(BUILD))/marlgate"
endif

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# The package from a build of the program alone: cpack builds everything
# configured before it packs, so no test and no benchmark is.
deb: deps
	@cmake -S . -B $(DEB_BUILD) -DMARLGATE_TESTS=OFF -DMARLGATE_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(DEB_BUILD) -j $(JOBS)
	@cd $(DEB_BUILD) && log=$$(cpack -G DEB 2>&1) || { echo "$$log" >&2; exit 1; }
	@ls "$(abspath $(DEB_BUILD))"/marlgate_*.deb

test: test-deps
	@cmake -S . -B $(BUILD) -DMARLGATE_TESTS=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS)

# Any report of either sanitizer fails the test it comes from.
test-sanitize: test-deps
	@cmake -S . -B $(SANITIZE_BUILD) -DMARLGATE_TESTS=ON -DMARLGATE_SANITIZE=ON -DMARLGATE_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(TEST_JOBS)

# The same program sources, compiled for a 386 or later in real mode.
dos:
	@$(MAKE) -j $(JOBS) -f src/platform/msdos/msdos.mk OUT=$(DOS_BUILD)

# MarlGate from drive D: (the DOS build), run in C:: a fresh copy of the
# sample drawings with the tests' stand-in ACAD.EXE for the shell script
# (which DOS cannot run), or DIR=path, whose acad.exe must be a DOS program.
# DOSBox stays at its prompt when MarlGate ends: the last line says how to
# leave it.
DOS_RUN_DIR = $(abspath $(or $(DIR),$(DOS_BUILD)/run/drawings))
dos-run: dos
	@$(MAKE) -j $(JOBS) -f src/platform/msdos/msdos.mk OUT=$(DOS_BUILD) tools
ifeq ($(DIR),)
	@rm -rf $(DOS_BUILD)/run && mkdir -p $(DOS_BUILD)/run && cp -R examples/drawings $(DOS_BUILD)/run/
	@rm $(DOS_BUILD)/run/drawings/acad.exe && cp $(DOS_BUILD)/ACAD.EXE $(DOS_BUILD)/run/drawings/
endif
	@scripts/check_dos_acad.sh "$(DOS_RUN_DIR)"
	@dosbox -c 'mount c "$(DOS_RUN_DIR)"' -c 'mount d "$(abspath $(DOS_BUILD))"' \
	  -c 'c:' -c 'path c:\;d:\;z:\' -c 'd:\marlgate' \
	  -c '@echo MarlGate has ended: type EXIT (or press Ctrl+F9) to leave DOSBox.'

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(DOS_BUILD) $(DEB_BUILD)
