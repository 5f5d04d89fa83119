# Entry points; the work is done by the scripts in scripts/.
.PHONY: help run test soak fuzz clean

help:
	@echo "make run    build quilmoro.exe and start it under Wine in run/ (screenshot without a display)"
	@echo "make test   install what is missing, build native, win64 and win32, run native and Windows tests"
	@echo "make soak   50 random runs of quilmoro.exe under Wine (scripts/soak.sh SEED replays one)"
	@echo "make fuzz   build the libFuzzer targets and run each for FUZZ_SECONDS (default 600)"
	@echo "make clean  remove build/ and run/"

run:
	@scripts/run.sh

test:
	@scripts/test.sh

soak:
	@scripts/soak.sh

fuzz:
	@scripts/fuzz.sh long

clean:
	@if [ -d build/wineprefix ]; then WINEPREFIX="$(CURDIR)/build/wineprefix" /usr/lib/wine/wineserver -k 2>/dev/null || true; fi
	rm -rf build run
