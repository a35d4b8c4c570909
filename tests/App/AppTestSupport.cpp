// The shared support of the app tests lives in Support/; this unit keeps the library
// non-empty before any area adds to it.
namespace hoardwell::apptest {
void linkAppTestSupport() {}
}  // namespace hoardwell::apptest
