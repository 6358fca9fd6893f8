// Anchor of the libraries that only carry the shared precompiled headers.
namespace {
[[maybe_unused]] constexpr int precompiled_headers_anchor = 0;
}
