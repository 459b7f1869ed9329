#pragma once
// Owners of GL object names. Each deletes its object when it goes or is replaced; a moved-from one
// owns nothing. release() drops the name without deleting it: after a lost device the name means
// nothing, and deleting it on the next device could delete one of that device's objects.
#include <GLES3/gl3.h>

#include <utility>

namespace engine {

template <void (*Delete)(GLuint)>
class GlHandle {
 public:
  GlHandle() = default;
  explicit GlHandle(GLuint name) : name_(name) {}
  ~GlHandle() { reset(); }
  GlHandle(const GlHandle&) = delete;
  GlHandle& operator=(const GlHandle&) = delete;
  GlHandle(GlHandle&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
  GlHandle& operator=(GlHandle&& other) noexcept {
    if (this != &other) {
      reset();
      name_ = std::exchange(other.name_, 0);
    }
    return *this;
  }

  GLuint get() const { return name_; }
  explicit operator bool() const { return name_ != 0; }
  // Deletes the object held, if any.
  void reset() {
    if (name_ != 0) Delete(name_);
    name_ = 0;
  }
  GLuint release() { return std::exchange(name_, 0); }

 private:
  GLuint name_ = 0;
};

namespace gl_delete {
inline void program(GLuint name) { glDeleteProgram(name); }
inline void shader(GLuint name) { glDeleteShader(name); }
inline void buffer(GLuint name) { glDeleteBuffers(1, &name); }
inline void vertex_array(GLuint name) { glDeleteVertexArrays(1, &name); }
inline void texture(GLuint name) { glDeleteTextures(1, &name); }
inline void framebuffer(GLuint name) { glDeleteFramebuffers(1, &name); }
inline void renderbuffer(GLuint name) { glDeleteRenderbuffers(1, &name); }
}  // namespace gl_delete

using GlProgram = GlHandle<gl_delete::program>;
using GlShader = GlHandle<gl_delete::shader>;
using GlBuffer = GlHandle<gl_delete::buffer>;
using GlVertexArray = GlHandle<gl_delete::vertex_array>;
using GlTexture = GlHandle<gl_delete::texture>;
using GlFramebuffer = GlHandle<gl_delete::framebuffer>;
using GlRenderbuffer = GlHandle<gl_delete::renderbuffer>;

inline GlBuffer gen_buffer() {
  GLuint name = 0;
  glGenBuffers(1, &name);
  return GlBuffer(name);
}

inline GlVertexArray gen_vertex_array() {
  GLuint name = 0;
  glGenVertexArrays(1, &name);
  return GlVertexArray(name);
}

inline GlTexture gen_texture() {
  GLuint name = 0;
  glGenTextures(1, &name);
  return GlTexture(name);
}

inline GlFramebuffer gen_framebuffer() {
  GLuint name = 0;
  glGenFramebuffers(1, &name);
  return GlFramebuffer(name);
}

inline GlRenderbuffer gen_renderbuffer() {
  GLuint name = 0;
  glGenRenderbuffers(1, &name);
  return GlRenderbuffer(name);
}

// Drops every name given without deleting it (see release()).
template <typename... Handles>
void release_all(Handles&... handles) {
  (handles.release(), ...);
}

}  // namespace engine
