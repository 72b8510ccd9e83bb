# The two commands of the README: `make run` and `make test`.
.PHONY: run test release debug deps clean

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
