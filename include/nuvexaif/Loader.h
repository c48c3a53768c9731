// Finds the library at run time and keeps its entry point for the wrappers. C++ only.
#pragma once

#include <nuvexaif/Base.h>

#include <dlfcn.h>

// Null until NXLoad or NXLoadWith has succeeded.
inline NuvexaFunction gNuvexaFunction = nullptr;

// Opens the library along the dynamic loader's search path, for good. Null when it is not there.
inline NuvexaFunction LoadNuvexaFunction()
{
    void* library = dlopen("libnuvexaif.so", RTLD_NOW | RTLD_LOCAL);
    void* symbol = library ? dlsym(library, "GetNuvexaFunction") : nullptr;
    return symbol ? reinterpret_cast<decltype(&GetNuvexaFunction)>(symbol)() : nullptr;
}

// A host's own way to the entry point; it may fall back on `inDefaultLoader`.
using NXLoader = NuvexaFunction (*)(NuvexaFunction (*inDefaultLoader)(), void* inX, void* inY, void* inZ);

inline bool NXIsLoaded()
{
    return gNuvexaFunction != nullptr;
}

inline bool NXLoad()
{
    gNuvexaFunction = LoadNuvexaFunction();
    return NXIsLoaded();
}

inline bool NXLoadWith(NXLoader inLoader, void* inX, void* inY, void* inZ)
{
    gNuvexaFunction = inLoader(LoadNuvexaFunction, inX, inY, inZ);
    return NXIsLoaded();
}
