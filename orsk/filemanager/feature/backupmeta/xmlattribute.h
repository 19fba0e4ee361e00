#pragma once

class wxXmlNode;

namespace Orsk::FileManager::Feature {

// Reads an attribute that must hold a whole decimal integer that fits an int. False when it
// is absent or holds anything else (never read as 0); value is then untouched.
bool ReadIntAttribute(const wxXmlNode& element, const char* name, int* value);

} // namespace Orsk::FileManager::Feature
