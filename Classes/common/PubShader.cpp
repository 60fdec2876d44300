/*
 * Builds program states for picture effects: a fragment shader asset is read as text, joined to
 * the engine's stock vertex shader and wrapped in a state.
 */
#include "common/PubShader.h"

#include "engine/FileUtils.h"
#include "engine/GLProgram.h"

plat::GLProgram* PubShader::of_create_program(const std::string& fragment_file) {
    plat::FileUtils* files = plat::FileUtils::getInstance();
    const std::string source = files->getStringFromFile(files->fullPathForFilename(fragment_file));
    // A file that yields no text stops here, so an empty source is not handed to the shader
    // compiler.
    if (source.empty()) return nullptr;
    return plat::GLProgram::createWithByteArrays(plat::GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT,
                                                 source.c_str());
}

plat::GLProgramState* PubShader::createGrayGLProgramState() {
    return plat::GLProgramState::getOrCreateWithGLProgram(of_create_program(kGreyFragment));
}

plat::GLProgramState* PubShader::createSepiaGLProgramState() {
    return plat::GLProgramState::getOrCreateWithGLProgram(of_create_program(kSepiaFragment));
}

plat::GLProgramState* PubShader::createBlurGLProgramState() {
    plat::GLProgramState* state = plat::GLProgramState::getOrCreateWithGLProgram(of_create_program(kBlurFragment));
    if (!state) return nullptr;
    // Uniforms are set by name, so these names must match the ones declared in the blur fragment
    // asset.
    state->setUniformVec2("resolution", plat::Vec2(85, 121));
    state->setUniformFloat("blurRadius", 10);
    state->setUniformFloat("sampleNum", 5);
    return state;
}
