/*
 * Checks that isSoftwareRasteriser() tells renderer names that mean drawing on the CPU from those
 * of real GPUs.
 */
#include "machines/live/window/renderer_choice.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::live;

TEST(RendererChoice, MesasSoftwareRasterisersCountAsDrawingOnTheCpu) {
    EXPECT_TRUE(isSoftwareRasteriser("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(isSoftwareRasteriser("softpipe"));
    EXPECT_TRUE(isSoftwareRasteriser("Software Rasterizer"));
    EXPECT_TRUE(isSoftwareRasteriser("Microsoft Basic Render Driver"));  // Direct3D's, Windows
    EXPECT_FALSE(isSoftwareRasteriser("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
    // This GPU's name holds "LLVM 15.0.6" just as llvmpipe's does, so LLVM alone must not count.
    EXPECT_FALSE(isSoftwareRasteriser("AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)"));
}

}  // namespace
