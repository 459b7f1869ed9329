/*
 * Compiles shader programs and keeps the GPU copies of meshes and images, made on first request
 * and refreshed when the source's version number changes. A lookup goes through a map keyed by the
 * mesh's address or the image's id, stamps the entry with the current frame and hands back the GL
 * object. collect() later frees entries by weak reference, by that stamp, or by both, so it has to
 * be called from time to time. The constructor, the destructor and the uploads need a current GL
 * context; forget() is the way out when that context is gone.
 */
#include "engine/render/detail/gl_resources.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {
namespace {

// In frames since last use: an overlay texture last stamped at frame 100 survives frame 220 and is
// freed by a collect() at frame 221 or later.
constexpr std::uint64_t kOverlayTextureIdleFrames = 120;
constexpr int kMipmapMinSide = 16;  // texels: smaller textures get no mipmaps

// The interleaved layout of the vertex buffer: twelve floats, 48 bytes, with the members at byte
// offsets 0, 12, 24 and 32. mesh() hands them to attribute locations 0 to 3 in this order.
struct Vertex {
  float position[3];
  float normal[3];
  float uv[2];
  float color[4];
};

// Returns a shader the caller must delete, or 0 with the driver's log in error (which may be
// null). The log is cut at 2047 characters plus the terminator.
GLuint compile(GLenum stage, const char* source, std::string* error) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    if (error) *error = log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GLuint build_program(const char* vert, const char* frag, std::string* error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vert, error);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, frag, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Both are still attached, so GL merely marks them here and frees them together with the
  // program; no shader name has to be kept.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    if (error) *error = log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

GlResources::GlResources() {
  const std::uint8_t px[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // The default minifying filter expects mipmaps, and this texture has one level: without a plain
  // filter it would count as incomplete and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlResources::~GlResources() {
  for (auto& [key, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto* cache : {&textures_3d_, &textures_2d_}) {
    for (auto& [key, t] : *cache) glDeleteTextures(1, &t.id);
  }
  glDeleteTextures(1, &white_);
}

// For a lost context: drops the names without deleting them. The destructor then finds empty maps
// and a zero name, so it cannot delete objects of a new context that happen to carry the same
// numbers.
void GlResources::forget() {
  meshes_.clear();
  textures_3d_.clear();
  texture_3d_sources_.clear();
  textures_2d_.clear();
  white_ = 0;
}

// Leaves the mesh's vertex array bound whether or not it uploads; callers set instance attributes
// and draw straight after.
GpuMesh& GlResources::mesh(const std::shared_ptr<const Mesh>& source) {
  GpuMesh& g = meshes_[source.get()];
  g.last_used = frame_;
  // The key is an address, which a new mesh can inherit from a destroyed one, even with an equal
  // version. The expired weak reference tells the two apart and forces an upload.
  if (g.vao != 0 && g.version == source->version && !g.source.expired()) {
    glBindVertexArray(g.vao);
    return g;
  }
  if (g.vao == 0) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  g.version = source->version;
  g.source = source;
  const Mesh& m = *source;
  std::vector<Vertex> vertices(m.positions.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    Vertex& v = vertices[i];
    const glm::vec3 p = m.positions[i];
    // Attribute arrays may be shorter than positions: a mesh with 4 positions and 2 colours draws
    // its last two vertices white.
    const glm::vec3 n = i < m.normals.size() ? m.normals[i] : glm::vec3(0, 1, 0);
    const glm::vec2 uv = i < m.uvs.size() ? m.uvs[i] : glm::vec2(0);
    const glm::vec4 c = i < m.colors.size() ? m.colors[i] : glm::vec4(1);
    v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  // The index buffer binding is stored in the bound vertex array, so this has to follow
  // glBindVertexArray.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
               m.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
  return g;
}

// On a hit the texture is not bound; on an upload it stays bound to whichever unit was active.
// Callers therefore choose the unit first and bind the returned id themselves.
GpuTexture& GlResources::upload(std::unordered_map<std::uint64_t, GpuTexture>& cache, const Image2D& image,
                                bool repeat_mips) {
  GpuTexture& t = cache[image.id.value()];
  t.last_used = frame_;
  if (t.id != 0 && t.version == image.version) return t;
  if (t.id == 0) glGenTextures(1, &t.id);
  t.version = image.version;
  glBindTexture(GL_TEXTURE_2D, t.id);
  const bool alpha_only = image.channels == 1;
  const std::size_t needed = static_cast<std::size_t>(image.width) * image.height * image.channels;
  const bool ok = image.width > 0 && image.height > 0 && image.pixels.size() >= needed;
  // Rows are tightly packed. A 3-texel RGB row is 9 bytes, and the default alignment of 4 would
  // step 12 bytes and skew the image.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (ok && alpha_only) {
    // A one-channel image is coverage (the font atlas): white with that alpha. Uploaded as
    // luminance + alpha rather than swizzled, since WebGL 2 has no texture swizzle.
    std::vector<std::uint8_t> white_alpha(needed * 2, 255);
    for (std::size_t i = 0; i < needed; ++i) white_alpha[i * 2 + 1] = image.pixels[i];
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, image.width, image.height, 0, GL_LUMINANCE_ALPHA,
                 GL_UNSIGNED_BYTE, white_alpha.data());
  } else if (ok) {
    const GLenum format = image.channels == 3 ? GL_RGB : GL_RGBA;
    const GLint internal = image.channels == 3 ? GL_RGB8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, image.width, image.height, 0, format, GL_UNSIGNED_BYTE,
                 image.pixels.data());
  } else {
    // A bad size or too few bytes shows as one magenta texel. The version is already recorded, so
    // the upload is tried again once the image's version changes.
    const std::uint8_t magenta[4] = {255, 0, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, magenta);
  }
  const GLint wrap = repeat_mips ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // A texture this small never shimmers, and a software driver's first mipmap generation costs more
  // than a frame.
  const bool mips = repeat_mips && ok && std::max(image.width, image.height) > kMipmapMinSide;
  if (mips) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  return t;
}

GLuint GlResources::texture_3d(const std::shared_ptr<const Image2D>& image) {
  if (!image) return white_;
  // A weak reference, so the cache does not keep the image alive; collect() frees the texture once
  // the image is gone.
  texture_3d_sources_[image->id.value()] = image;
  return upload(textures_3d_, *image, true).id;
}

// The cache is separate from the 3D one because wrapping and mipmaps differ: an image used both
// ways gets two textures. A raw pointer tells nothing about lifetime, so these expire by idle
// time.
GLuint GlResources::texture_2d(const Image2D* image) {
  if (!image) return white_;
  return upload(textures_2d_, *image, false).id;
}

void GlResources::collect() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // Both conditions must hold: a dead mesh last used at frame 10 is freed from frame 13 on, and
    // a living one stays however long it is unused.
    if (it->second.source.expired() && it->second.last_used + 2 < frame_) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_3d_.begin(); it != textures_3d_.end();) {
    auto src = texture_3d_sources_.find(it->first);
    if (src == texture_3d_sources_.end() || src->second.expired()) {
      glDeleteTextures(1, &it->second.id);
      if (src != texture_3d_sources_.end()) texture_3d_sources_.erase(src);
      it = textures_3d_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_2d_.begin(); it != textures_2d_.end();) {
    if (it->second.last_used + kOverlayTextureIdleFrames < frame_) {
      glDeleteTextures(1, &it->second.id);
      it = textures_2d_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
