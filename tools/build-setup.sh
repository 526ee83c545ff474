# Sourced by test.sh, play.sh and package.sh: they share one build folder configured one way, so
# whichever runs first builds and the others reuse what it built.
plimo_build_dir="$root/build-test"

plimo_configure() {
  cmake -S "$root" -B "$plimo_build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
}
