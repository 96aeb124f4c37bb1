#pragma once
// Small naming helpers of the XML export: the metadata file beside a
// document, the XML-name probe, qualified names and the encoding the
// export's documents carry.

#include <cstdint>

#include "export/str_ref.h"

// Metadata types of the export settings.
inline constexpr int32_t RF_XML_METADATA_NONE = 0;
inline constexpr int32_t RF_XML_METADATA_SCHEMA = 1;
inline constexpr int32_t RF_XML_METADATA_DTD = 2;

// The path without its last extension, followed by ".xsd" (schema) or
// ".dtd" (DTD); the path without its extension for other types.  The part
// before the extension keeps at most 255 characters.
void rfXMLMetadataFileName(const WCHAR* path, int32_t metadataType, RFStrRef* out);
// Whether a document can have a root element and document type of the name.
bool rfXMLIsValidName(const WCHAR* name);
// "prefix:local", or the one given; out is left as it was with neither.
void rfXMLQualifiedName(const WCHAR* prefix, const WCHAR* local, RFStrRef* out);
// "UTF-16LE", the encoding of every document the export makes.
void rfXMLDefaultEncoding(RFStrRef* out);
