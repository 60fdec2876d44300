/*
 * Keeps shader sources, attribute bindings and uniform values as plain data and makes no graphics
 * calls. A program made through the create functions passes initWithByteArrays first, so it has
 * two non-empty sources when the caller gets it. Each GLProgramState holds a reference to its
 * program and stores uniforms by name; it is either private to its creator or shared through one
 * map for the whole process.
 */
#include "engine/GLProgram.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace plat {

const char* const GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";

// Positions go to gl_Position unchanged. A fragment shader paired with this source receives the
// colour and texture coordinate under the two v_ names.
const char* const GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec4 a_color;\n"
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "    gl_Position = a_position;\n"
    "    v_fragmentColor = a_color;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

GLProgram* GLProgram::createWithFilenames(const std::string& vshFile, const std::string& fshFile) {
    auto* fu = FileUtils::getInstance();
    std::string vsh = fu->getStringFromFile(vshFile);
    std::string fsh = fu->getStringFromFile(fshFile);
    if (vsh.empty() || fsh.empty()) {
        // When both files are missing, only the vertex file is named.
        logWarning("GLProgram: shader '%s' missing or empty",
                   vsh.empty() ? vshFile.c_str() : fshFile.c_str());
        return nullptr;
    }
    GLProgram* program = createWithByteArrays(vsh.c_str(), fsh.c_str());
    if (program) {
        program->vertex_file_ = vshFile;
        program->fragment_file_ = fshFile;
    }
    return program;
}

GLProgram* GLProgram::createWithByteArrays(const char* vshSource, const char* fshSource) {
    auto* program = new GLProgram();
    if (!program->initWithByteArrays(vshSource, fshSource)) {
        program->release();
        return nullptr;
    }
    program->autorelease();
    return program;
}

bool GLProgram::initWithByteArrays(const char* vshSource, const char* fshSource) {
    // Null has to be ruled out before the assignments below, since building a std::string from a
    // null pointer is undefined.
    if (!vshSource || !*vshSource || !fshSource || !*fshSource) {
        logWarning("GLProgram: empty shader source");
        return false;
    }
    vertex_source_ = vshSource;
    fragment_source_ = fshSource;
    return true;
}

int GLProgram::getAttribLocation(const std::string& name) const {
    auto it = attributes_.find(name);
    return it == attributes_.end() ? -1 : it->second;
}

// Succeeds when both sources are present, so a program that was constructed but never initialised
// stays unlinked; attribute bindings play no part.
bool GLProgram::link() {
    linked_ = !vertex_source_.empty() && !fragment_source_.empty();
    return linked_;
}

namespace {
std::map<GLProgram*, RefPtr<GLProgramState>>& sharedStates() {
    // The map is allocated and never deleted, so the shared states are not released during static
    // destruction at exit.
    static auto* states = new std::map<GLProgram*, RefPtr<GLProgramState>>();
    return *states;
}
}  // namespace

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    if (!program) return nullptr;
    auto& states = sharedStates();
    auto it = states.find(program);
    if (it != states.end()) return it->second.get();
    auto* state = new GLProgramState(program);
    // The map must take its reference before the release below; the other way round the state
    // would be freed first. As the state in turn holds the program, the key's address cannot be
    // reused by another program while the entry stands.
    states[program] = state;
    state->release();  // the map holds it
    return state;
}

GLProgramState* GLProgramState::create(GLProgram* program) {
    if (!program) return nullptr;
    auto* state = new GLProgramState(program);
    state->autorelease();
    return state;
}

// Overwrites all four floats, so nothing of a wider value stays behind: a Vec2 (3, 4) set over a
// vec4 leaves size 2 and 3, 4, 0, 0.
void GLProgramState::set(const std::string& name, int size, float a, float b, float c, float d) {
    UniformValue& u = uniforms_[name];
    u.size = size;
    u.v[0] = a;
    u.v[1] = b;
    u.v[2] = c;
    u.v[3] = d;
}

void GLProgramState::setUniformFloat(const std::string& name, float value) {
    set(name, 1, value, 0, 0, 0);
}
void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
    set(name, 2, value.x, value.y, 0, 0);
}
void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value) {
    set(name, 3, value.x, value.y, value.z, 0);
}
void GLProgramState::setUniformVec4(const std::string& name, float x, float y, float z, float w) {
    set(name, 4, x, y, z, w);
}

// The pointer leads into the map, whose nodes do not move when others are added, so it also shows
// values set later; it must not outlive the state.
const UniformValue* GLProgramState::getUniform(const std::string& name) const {
    auto it = uniforms_.find(name);
    return it == uniforms_.end() ? nullptr : &it->second;
}

// Takes the first float whatever size was set: a Vec2 (3, 4) reads as 3. The fallback is for names
// never set.
float GLProgramState::getUniformFloat(const std::string& name, float fallback) const {
    const UniformValue* u = getUniform(name);
    return u ? u->v[0] : fallback;
}

// A single float 5 reads as (5, 0), because the setters fill unused places with zeros.
Vec2 GLProgramState::getUniformVec2(const std::string& name) const {
    const UniformValue* u = getUniform(name);
    return u ? Vec2(u->v[0], u->v[1]) : Vec2::ZERO;
}

}  // namespace plat
