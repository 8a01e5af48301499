/*
 * Opens a GL context on one thread, takes it over on another, and proves it works there by
 * clearing the surface and reading a pixel back.
 */
#include "gles/egl_context.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <thread>

namespace tarvex::gles {
namespace {

TEST(EglContextTest, OpensAnEs2ContextThatMovesBetweenThreads) {
    std::string error;
    std::unique_ptr<EglContext> context;
    // Opened on a helper thread and used on this one, as the player does.
    std::thread([&] {
        context = EglContext::open(8, 8, &error);
        // A context can be current on only one thread at a time, so the helper lets go before
        // makeCurrent() below claims it.
        if (context) context->release();
    }).join();
    ASSERT_NE(context, nullptr) << error;
    EXPECT_FALSE(context->rendererName().empty());
    context->makeCurrent();
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::string(version).rfind("OpenGL ES ", 0), 0u) << version;
    glClearColor(1.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::uint8_t px[4] = {};
    // The far corner of the 8 x 8 surface.
    glReadPixels(7, 7, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[3], 255);
}

}  // namespace
}  // namespace tarvex::gles
