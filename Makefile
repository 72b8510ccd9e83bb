# The two commands of the README: `make run` and `make test`.
.PHONY: run test release debug deps clean install

deps:
	@scripts/install-deps

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release

debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug

run: release
	@./build.release/orvik

test: debug
	@ctest --preset debug

clean:
	rm -rf build.debug build.release

# `make install PREFIX=/usr/local DESTDIR=/tmp/stage`: the release program and its man page.
PREFIX ?= /usr/local
DESTDIR ?=
install: release
	install -d "$(DESTDIR)$(PREFIX)/bin" "$(DESTDIR)$(PREFIX)/share/man/man1"
	install -m 755 build.release/orvik "$(DESTDIR)$(PREFIX)/bin/orvik"
	install -m 644 doc/orvik.1 "$(DESTDIR)$(PREFIX)/share/man/man1/orvik.1"
