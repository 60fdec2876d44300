#pragma once
#include <map>
#include <string>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace plat {

// A shader program stand-in: it keeps the sources and records what was asked
// (attribute bindings, link, uniform updates). Nothing is compiled.
class GLProgram : public Ref {
public:
    // Standard attribute names and the locations they are usually bound to.
    static const char* const ATTRIBUTE_NAME_POSITION;   // "a_position"
    static const char* const ATTRIBUTE_NAME_COLOR;      // "a_color"
    static const char* const ATTRIBUTE_NAME_TEX_COORD;  // "a_texCoord"
    enum { VERTEX_ATTRIB_POSITION = 0, VERTEX_ATTRIB_COLOR = 1, VERTEX_ATTRIB_TEX_COORD = 2 };

    // Source of the standard position-texture-colour vertex shader that takes
    // positions already in clip space (no model-view-projection matrix).
    static const char* const POSITION_TEXTURE_COLOR_NO_MVP_VERT;

    // Reads both files through the asset search paths. Autoreleased; nullptr
    // (with a warning) when a file is missing or empty.
    static GLProgram* createWithFilenames(const std::string& vshFile, const std::string& fshFile);
    // nullptr (with a warning) for a null or empty source.
    static GLProgram* createWithByteArrays(const char* vshSource, const char* fshSource);

    GLProgram() = default;
    bool initWithByteArrays(const char* vshSource, const char* fshSource);

    void bindAttribLocation(const std::string& name, int index) { attributes_[name] = index; }
    // The bound location, or -1.
    int getAttribLocation(const std::string& name) const;
    const std::map<std::string, int>& getBoundAttributes() const { return attributes_; }

    bool link();
    bool isLinked() const { return linked_; }
    void updateUniforms() { ++uniform_updates_; }
    int getUniformUpdateCount() const { return uniform_updates_; }

    const std::string& getVertexSource() const { return vertex_source_; }
    const std::string& getFragmentSource() const { return fragment_source_; }
    // File names given to createWithFilenames (empty for byte arrays).
    const std::string& getVertexFile() const { return vertex_file_; }
    const std::string& getFragmentFile() const { return fragment_file_; }

private:
    std::string vertex_source_, fragment_source_;
    std::string vertex_file_, fragment_file_;
    std::map<std::string, int> attributes_;
    bool linked_ = false;
    int uniform_updates_ = 0;
};

// A uniform as last set: 1 to 4 floats.
struct UniformValue {
    int size = 0;
    float v[4] = {0, 0, 0, 0};
};

// The uniform values a node draws its program with.
class GLProgramState : public Ref {
public:
    // The state shared by every user of the program (made on first request and
    // kept with its program for the life of the process). nullptr for null.
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    // A state of its own. Autoreleased; nullptr for a null program.
    static GLProgramState* create(GLProgram* program);

    GLProgram* getGLProgram() const { return program_.get(); }

    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec4(const std::string& name, float x, float y, float z, float w);

    // The value last set under the name, or nullptr.
    const UniformValue* getUniform(const std::string& name) const;
    float getUniformFloat(const std::string& name, float fallback = 0) const;
    Vec2 getUniformVec2(const std::string& name) const;
    const std::map<std::string, UniformValue>& getUniforms() const { return uniforms_; }

private:
    explicit GLProgramState(GLProgram* program) : program_(program) {}
    void set(const std::string& name, int size, float a, float b, float c, float d);

    RefPtr<GLProgram> program_;
    std::map<std::string, UniformValue> uniforms_;
};

}  // namespace plat
