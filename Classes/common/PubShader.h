#pragma once
#include <string>

namespace plat {
class GLProgram;
class GLProgramState;
}  // namespace plat

// Shared program states of the game's picture shaders.
class PubShader {
public:
    static plat::GLProgramState* createGrayGLProgramState();
    static plat::GLProgramState* createSepiaGLProgramState();
    // Blur with resolution (85, 121), radius 10 and 5 samples.
    static plat::GLProgramState* createBlurGLProgramState();

    // A program of the standard vertex shader without matrix and the
    // fragment shader asset; null when it cannot be built.
    static plat::GLProgram* of_create_program(const std::string& fragment_file);

    static constexpr const char* kGreyFragment = "pub_shader/example_GreyScale.fsh";
    static constexpr const char* kSepiaFragment = "pub_shader/example_Sepia.fsh";
    static constexpr const char* kBlurFragment = "pub_shader/example_Blur.fsh";
};
