# The two commands of the README: `make run` and `make test`.
.PHONY: run test release debug deps clean bench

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

# Release-built program and benchmarks, every figure side by side with its floor in one table.
bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench
	@bench/run.sh build.bench

clean:
	rm -rf build.debug build.release build.bench
