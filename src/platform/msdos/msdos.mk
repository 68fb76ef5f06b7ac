# The DOS build: the program's own sources, unchanged, with this folder's
# platform, compiled by the host's g++ for the 16-bit real mode of a 386
# or later (-m16), and linked into a tiny-model MARLGATE.COM and a
# MARLGATE.EXE with a plain MZ header, with README.TXT for DOS users and
# MARLGATE.ZIP of the three (when zip is installed).  Also the tools the
# DOSBox tests and bench/dos_pace.py run (KEYS.COM, MOUSE.COM, TICKS.COM,
# FAULTS.COM, HOG.COM, a stand-in ACAD.EXE), from the same platform.
#
#   make -f src/platform/msdos/msdos.mk OUT=build-dos
OUT ?= build-dos
DOS := src/platform/msdos
TOOLS := tests/dos/tools
CXX ?= g++

# Optimised for speed over the whole program at link time: the platform's
# memory, port and flag operations are inlined where the screen code uses
# them (a segment load and a move, an IN), the segment kept in a register
# across a loop, and the screen code's own small calls too, so that a cell
# takes less than a display line even at a slow 386's pace
# (bench/dos_pace.py).  The image also comes out smaller than with -Os file
# by file.
DOS_OPT := -O2 -flto -flto-partition=one
DOS_CXXFLAGS := -std=c++20 -m16 -march=i386 $(DOS_OPT) \
  -ffreestanding -nostdinc -nostdinc++ -isystem $(DOS)/include -Isrc \
  -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-pic -fno-pie \
  -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector \
  -fno-tree-loop-distribute-patterns -ffunction-sections -fdata-sections \
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror
# The link runs the compiler's last stage, so it goes through the driver.
LD := $(CXX) $(DOS_CXXFLAGS) -nostdlib -nostartfiles -static -no-pie
DOS_LDFLAGS := -Wl,-m,elf_i386,--gc-sections,--build-id=none -L $(DOS)

# The program proper and what both builds' run-times share, found as
# CMake finds them.
include src/upper.mk
UPPER := $(sort $(wildcard $(UPPER_FOLDERS:%=src/%/*.cpp)))
COMMON := $(sort $(wildcard src/platform/common/*.cpp))
RUNTIME := $(DOS)/pc.cpp $(DOS)/pc_heap.cpp $(DOS)/strings.cpp $(DOS)/start.S $(DOS)/int86.S
TOOL_RUNTIME := $(TOOLS)/tool_files.cpp $(RUNTIME)
PROGRAM := $(UPPER) $(COMMON) $(DOS)/dos_runtime.cpp $(DOS)/dos_errors.cpp $(DOS)/breaks.cpp $(DOS)/breaks.S $(DOS)/resident.S $(DOS)/main.cpp $(RUNTIME)

obj = $(patsubst %,$(OUT)/obj/%.o,$(1))

.PHONY: all tools
all: $(OUT)/MARLGATE.COM $(OUT)/MARLGATE.EXE $(OUT)/README.TXT $(OUT)/MARLGATE.ZIP
tools: $(OUT)/KEYS.COM $(OUT)/ACAD.EXE $(OUT)/MOUSE.COM $(OUT)/TICKS.COM $(OUT)/HOG.COM $(OUT)/FAULTS.COM

# Objects are made again when the flags here change.
$(OUT)/obj/%.cpp.o: %.cpp $(DOS)/msdos.mk
	@mkdir -p $(@D)
	@echo "  CXX   $<"
	@$(CXX) $(DOS_CXXFLAGS) -MMD -MP -c $< -o $@

$(OUT)/obj/%.S.o: %.S
	@mkdir -p $(@D)
	@echo "  AS    $<"
	@$(CXX) -m16 -Wa,--noexecstack -MMD -MP -c $< -o $@

$(OUT)/MARLGATE.COM: $(call obj,$(PROGRAM)) $(DOS)/com.ld $(DOS)/image.ld
	@echo "  LD    $@"
	@$(LD) $(DOS_LDFLAGS) -T $(DOS)/com.ld -Wl,-Map,$(OUT)/MARLGATE.map -o $@ $(call obj,$(PROGRAM))

$(OUT)/MARLGATE.EXE: $(call obj,$(PROGRAM)) $(DOS)/exe.ld $(DOS)/image.ld
	@echo "  LD    $@"
	@$(LD) $(DOS_LDFLAGS) -T $(DOS)/exe.ld -o $@ $(call obj,$(PROGRAM))

# The DOS users' README: lines ended CR LF, as DOS's own text files are.
$(OUT)/README.TXT: docs/dos-readme.txt
	@mkdir -p $(@D)
	@sed 's/$$/\r/' $< >$@

# zip -k keeps the names as MS-DOS has them.  The archive is a convenience:
# without zip the programs are built all the same, and this says why there
# is no archive.
$(OUT)/MARLGATE.ZIP: $(OUT)/MARLGATE.COM $(OUT)/MARLGATE.EXE $(OUT)/README.TXT
	@if command -v zip >/dev/null; then \
	  echo "  ZIP   $@"; rm -f $@; cd $(OUT) && zip -q -k -X MARLGATE.ZIP MARLGATE.COM MARLGATE.EXE README.TXT; \
	else \
	  echo "zip is not installed: $@ is not made (apt-get install zip); the programs and README.TXT are built" >&2; \
	fi

# The tools: each from its own sources and the tools' shared run-time.
TOOL_COMS := $(addprefix $(OUT)/,KEYS.COM FAULTS.COM HOG.COM MOUSE.COM TICKS.COM)
$(OUT)/KEYS.COM: $(call obj,$(TOOLS)/keys.cpp $(TOOLS)/keys_hook.S)
$(OUT)/FAULTS.COM: $(call obj,$(TOOLS)/faults.cpp $(TOOLS)/faults_hook.S)
$(OUT)/HOG.COM: $(call obj,$(TOOLS)/hog.cpp)
$(OUT)/MOUSE.COM: $(call obj,$(TOOLS)/mouse.cpp $(TOOLS)/mouse_hook.S)
$(OUT)/TICKS.COM: $(call obj,$(TOOLS)/ticks.cpp)
$(OUT)/ACAD.EXE: $(call obj,$(TOOLS)/acad_stub.cpp)

$(TOOL_COMS): %.COM: $(call obj,$(TOOL_RUNTIME)) $(DOS)/com.ld $(DOS)/image.ld
	@echo "  LD    $@"
	@$(LD) $(DOS_LDFLAGS) -T $(DOS)/com.ld -o $@ $(filter %.o,$^)

$(OUT)/ACAD.EXE: $(call obj,$(TOOL_RUNTIME)) $(DOS)/exe.ld $(DOS)/image.ld
	@echo "  LD    $@"
	@$(LD) $(DOS_LDFLAGS) -T $(DOS)/exe.ld -o $@ $(filter %.o,$^)

# The program with one more object of tests/dos/link_limits/, for the
# check that the link refuses what the image cannot hold.  That object is
# compiled on its own, outside the whole-program step, which would drop the
# table and the constructor that nothing in the program uses.
$(OUT)/obj/tests/dos/link_limits/%.cpp.o: tests/dos/link_limits/%.cpp $(DOS)/msdos.mk
	@mkdir -p $(@D)
	@$(CXX) $(filter-out -flto%,$(DOS_CXXFLAGS)) -c $< -o $@

$(OUT)/limits/%.COM: $(call obj,$(PROGRAM)) $(OUT)/obj/tests/dos/link_limits/%.cpp.o $(DOS)/com.ld $(DOS)/image.ld
	@mkdir -p $(@D)
	@$(LD) $(DOS_LDFLAGS) -T $(DOS)/com.ld -o $@ $(filter %.o,$^)

-include $(shell find $(OUT)/obj -name '*.d' 2>/dev/null)
