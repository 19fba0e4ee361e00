/*
 * Puts together the plain texts of two information boxes from constants and the values handed in.
 * The About text depends on its argument alone, apart from the fixed platform name and address;
 * the licence text is built from the table of components, one block for each entry. Nothing is
 * kept between calls, so each call builds its string anew.
 */
#include "src/shelllogic/abouttext.h"

namespace {

// A fixed text, not asked of the system at run time.
constexpr char kPlatform[] = "Linux";

// Both pointers refer to string literals, which live for the whole run, so nothing is owned or
// freed and the table can be constexpr.
struct SComponent {
    const char* name;
    const char* notice;
};

// The libraries the program is linked with; the toolkit's own image and picture
// rasterisers come with it.
constexpr SComponent kComponents[] = {
    {"wxWidgets",
     "wxWindows Library Licence, Version 3.1.\n"
     "The wxWidgets library is free software; you can redistribute it and/or modify it under the terms of the "
     "GNU Library General Public Licence as published by the Free Software Foundation, with the exception that "
     "binary works based on the library may be distributed under the user's own terms."},
    {"GTK 3",
     "GNU Lesser General Public License, version 2.1 or later. The library is used as the system provides it."},
    {"libcurl",
     "COPYRIGHT AND PERMISSION NOTICE\n\n"
     "Copyright (c) 1996 - 2023, Daniel Stenberg, <daniel@haxx.se>, and many contributors, see the THANKS file.\n\n"
     "All rights reserved.\n\n"
     "Permission to use, copy, modify, and distribute this software for any purpose with or without fee is hereby "
     "granted, provided that the above copyright notice and this permission notice appear in all copies.\n\n"
     "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT NOT "
     "LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT OF THIRD "
     "PARTY RIGHTS. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER "
     "LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH "
     "THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.\n\n"
     "Except as contained in this notice, the name of a copyright holder shall not be used in advertising or "
     "otherwise to promote the sale, use or other dealings in this Software without prior written authorization "
     "of the copyright holder."},
    {"libusb-1.0",
     "GNU Lesser General Public License, version 2.1 or later. The library is used as the system provides it."},
    {"Expat",
     "MIT License. Permission is hereby granted, free of charge, to any person obtaining a copy of this software "
     "and associated documentation files, to deal in the Software without restriction, subject to the copyright "
     "notice and this permission notice being included in all copies or substantial portions of the Software."},
    {"zlib",
     "zlib License. This software is provided 'as-is', without any express or implied warranty. Permission is "
     "granted to anyone to use this software for any purpose, including commercial applications, and to alter it "
     "and redistribute it freely, subject to the restrictions of the zlib licence."},
};

// Fifty dashes, drawn above and below each notice. Unlike the constexpr table this string is
// constructed at start-up, so the licence text must not be built from another file's static
// initialiser, which might run earlier.
const wxString kRule(50, '-');

} // namespace

wxString MakeAboutCaption() { return "About Sorvel"; }

wxString MakeAboutMessage(const SAboutInfo& about)
{
    // A versionString of "1.20" gives the line "1.20 [Linux]."; the brackets and the full stop
    // come from here, not from the caller.
    wxString text = wxString::Format("%s [%s].\n", about.versionString, kPlatform);
    text += "Copyright (c) 2020-" + about.buildYear + " the Sorvel developers. All rights reserved.\n";
    text += "https://sorvel.example.org\n";
    // The literal is wrapped so that both arms of the conditional are a wxString.
    const wxString list = about.listVersion.empty() ? wxString("not loaded yet") : about.listVersion;
    text += "\nSound Library version:\n" + list + "\n\n";
    // Added last and without a line break of its own, so the message ends just as the caller's
    // text does.
    text += about.supportedProducts;
    return text;
}

wxString MakeOpenSourceNotice()
{
    wxString text = "Sorvel is using open source components that come with the following licenses:\n\n";
    // Blocks follow the order of the table, and a new entry there needs no change here. The notice
    // is an argument and not part of the format string, so a percent sign in a licence would be
    // printed as it stands.
    for (const SComponent& component : kComponents)
        text += wxString::Format("*** %s ***\n%s\n%s\n%s\n\n", component.name, kRule, component.notice, kRule);
    return text;
}
