# Shared by the scripts: paths and quiet helpers. Source it, do not run it.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_NATIVE="$ROOT/build/native"
BUILD_PRODUCT="$ROOT/build/product"
BUILD_WIN32="$ROOT/build/win32"
DIST="$ROOT/dist/grinlet"
JOBS="$(nproc 2>/dev/null || echo 2)"
say() { printf '== %s\n' "$*"; }
