# zorpcot: the two set-up commands are `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build windows test windows-test demo bench fuzz clean install package \
  windows-package package-checks reproducibility-check

# What building and the demo need; each other target installs its own extras.
deps:
	scripts/install-deps.sh

# The build folder with the tests (the demo's leaves them out, and the packages they need).
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DZORPCOT_WINDOWS_BUILD=$(CURDIR)/$(BUILD)-windows
configure: deps
	scripts/install-deps.sh tests
	$(CONFIGURE) -DZORPCOT_TESTS=ON -DZORPCOT_TRANSLATIONS=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

windows:
	scripts/install-deps.sh windows
	cmake -S . -B $(BUILD)-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
	cmake --build $(BUILD)-windows -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE wine

# The Windows unit tests and the end-to-end suite against zorpcot.exe under Wine (the tests
# labelled "wine"); CI runs it after `make test`.
windows-test: build windows
	scripts/wine-tests.sh $(BUILD) $(BUILD)-windows $(JOBS)

# The program, its desktop module, the form pictures, the help's catalogues, the man pages and
# the documentation under PREFIX (and DESTDIR, for staging).
PREFIX ?= /usr/local
install: configure
	cmake --build $(BUILD) -j $(JOBS) --target zorpcot zorpcot_desktop zorpcot_manuals
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian packages zorpcot and zorpcot-desktop (dpkg-buildpackage), in $(BUILD)/package/,
# with SHA256SUMS.
package: deps
	scripts/install-deps.sh package
	scripts/debian-package.sh $(BUILD)/package

# The Windows release: zorpcot.exe without debug information, its zip, its NSIS installer and its
# MSI, in $(BUILD)-windows-release/package/; signed when SIGN_PKCS12 and SIGN_PASSWORD_FILE name
# the PKCS#12 file of the code-signing certificate and a file holding its password.
windows-package: deps
	scripts/install-deps.sh windows-package
	cmake -S . -B $(BUILD)-windows-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DZORPCOT_TESTS=OFF
	cmake --build $(BUILD)-windows-release -j $(JOBS) --target zorpcot zorpcot-msi-settings
	SIGN_PKCS12="$(SIGN_PKCS12)" SIGN_PASSWORD_FILE="$(SIGN_PASSWORD_FILE)" \
	  scripts/windows-package.sh $(BUILD)-windows-release

# Both installed, used and removed on this machine (as root; Windows under Wine), the Windows
# files signed with a throwaway certificate and checked against its CA: see the script.
TEST_SIGNING = $(BUILD)/test-signing
package-checks: build package
	scripts/install-deps.sh windows unzip man-db
	scripts/test-signing-key.sh $(TEST_SIGNING)
	$(MAKE) windows-package SIGN_PKCS12=$(CURDIR)/$(TEST_SIGNING)/signer.p12 \
	  SIGN_PASSWORD_FILE=$(CURDIR)/$(TEST_SIGNING)/password
	scripts/package-checks.sh $(BUILD) $(BUILD)/package $(BUILD)-windows-release/package \
	  $(TEST_SIGNING)/ca.pem

# The files of `make package` and `make windows-package` built a second time (other folders,
# later, another time zone and umask; signed as the first when SIGN_PKCS12 and
# SIGN_PASSWORD_FILE are given) and compared byte for byte; diffoscope names what differs.
reproducibility-check: deps
	scripts/install-deps.sh package windows-package
	SIGN_PKCS12="$(SIGN_PKCS12)" SIGN_PASSWORD_FILE="$(SIGN_PASSWORD_FILE)" JOBS=$(JOBS) \
	  scripts/reproducibility-check.sh $(BUILD)/package $(BUILD)-windows-release $(BUILD)-rebuild

# Only the program and cot-sandbox, its help in English (no catalogues, no gettext tools); under
# a display, what the print preview needs too.
demo: deps
	if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then scripts/install-deps.sh preview; fi
	$(CONFIGURE) -DZORPCOT_TESTS=OFF -DZORPCOT_TRANSLATIONS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target zorpcot cot-sandbox
	scripts/demo.sh $(BUILD)

bench:
	scripts/install-deps.sh curl   # the whole-run baselines post with curl
	cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORPCOT_BENCH=ON -DZORPCOT_TESTS=OFF
	cmake --build $(BUILD)-bench -j $(JOBS)
	scripts/bench.sh $(BUILD)-bench

# Every fuzz target for FUZZ_SECONDS each (clang, libFuzzer, ASan, UBSan).
FUZZ_SECONDS ?= 60
fuzz:
	JOBS=$(JOBS) scripts/fuzz.sh $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-windows $(BUILD)-windows-release $(BUILD)-rebuild \
	  build-fuzz
