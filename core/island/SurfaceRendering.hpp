#pragma once

namespace kelo {

// The resolved look of a surface. Liquid Glass exists only on the original
// platform's newest systems; the resolver never picks it here (see SurfaceStyleResolver).
enum class SurfaceRendering { liquidGlass, material, solid };

}  // namespace kelo
