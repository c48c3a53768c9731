#pragma once

#include "platform/glcontext/GLContext.h"

namespace NuvexaIF {

class ReportWriter;

// A current context on a driver that can do all that the OpenGL device needs. Otherwise null, with glsupported cleared
// and the reason posted to the host. Only for the surface render thread.
std::unique_ptr<platform::GLContext> CreateCheckedContext();

// Describes the current context, and answers whether its texture limits suffice.
bool QueryOpenGLInfo(ReportWriter& ioReport);

// Describes a context made for the purpose; writes nothing when OpenGL is unusable.
void WriteOpenGLInfo(ReportWriter& ioReport);

} // namespace NuvexaIF
