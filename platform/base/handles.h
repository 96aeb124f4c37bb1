#pragma once
// Opaque handle types shared by the window manager and the drawing layer.

#include "platform/base/types.h"

#define VX_DECLARE_HANDLE(name)                                                                    \
    struct name##__;                                                                               \
    using name = name##__*

VX_DECLARE_HANDLE(HWND);
VX_DECLARE_HANDLE(HDC);
VX_DECLARE_HANDLE(HMENU);
VX_DECLARE_HANDLE(HICON);
VX_DECLARE_HANDLE(HACCEL);

#undef VX_DECLARE_HANDLE

// GDI objects share one handle space: any of them converts to HGDIOBJ.
struct HGDIOBJ__ { };
using HGDIOBJ = HGDIOBJ__*;
struct HPEN__ : HGDIOBJ__ { };
using HPEN = HPEN__*;
struct HBRUSH__ : HGDIOBJ__ { };
using HBRUSH = HBRUSH__*;
struct HFONT__ : HGDIOBJ__ { };
using HFONT = HFONT__*;
struct HBITMAP__ : HGDIOBJ__ { };
using HBITMAP = HBITMAP__*;
struct HRGN__ : HGDIOBJ__ { };
using HRGN = HRGN__*;
struct HPALETTE__ : HGDIOBJ__ { };
using HPALETTE = HPALETTE__*;
struct HMETAFILE__ : HGDIOBJ__ { };
using HMETAFILE = HMETAFILE__*;
struct HENHMETAFILE__ : HGDIOBJ__ { };
using HENHMETAFILE = HENHMETAFILE__*;

using HCURSOR = HICON;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
