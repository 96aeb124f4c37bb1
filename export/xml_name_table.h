#pragma once
// The constant names of the XML export, its template items and the XML
// Schema and DTD writers: the band marker and its values, the two XML
// Schema namespaces and the names of the schema elements, attributes and
// types.  They are constants of the program, so the table needs no build
// and no lock.

#include <string>

namespace rfxml {

inline constexpr const char16_t* kBandMarker = u"__vxband";
inline constexpr const char16_t* kBandDetail = u"detail";
inline constexpr const char16_t* kBandGroup = u"group";

inline constexpr const char16_t* kSchemaNamespace = u"http://www.w3.org/2001/XMLSchema";
inline constexpr const char16_t* kInstanceNamespace = u"http://www.w3.org/2001/XMLSchema-instance";

inline constexpr const char16_t* kNoNamespaceLocation = u"xsi:noNamespaceSchemaLocation";
inline constexpr const char16_t* kSchemaLocation = u"xsi:schemaLocation";
inline constexpr const char16_t* kNil = u"xsi:nil";
inline constexpr const char16_t* kXmlns = u"xmlns";
inline constexpr const char16_t* kXmlnsXs = u"xmlns:xs";
inline constexpr const char16_t* kXmlnsXsi = u"xmlns:xsi";
inline constexpr const char16_t* kXs = u"xs";

inline constexpr const char16_t* kString = u"xs:string";
inline constexpr const char16_t* kDecimal = u"xs:decimal";
inline constexpr const char16_t* kDouble = u"xs:double";
inline constexpr const char16_t* kFloat = u"xs:float";
inline constexpr const char16_t* kInt = u"xs:int";
inline constexpr const char16_t* kShort = u"xs:short";
inline constexpr const char16_t* kByte = u"xs:byte";
inline constexpr const char16_t* kBoolean = u"xs:boolean";
inline constexpr const char16_t* kUnsignedInt = u"xs:unsignedInt";
inline constexpr const char16_t* kUnsignedShort = u"xs:unsignedShort";
inline constexpr const char16_t* kDate = u"xs:date";
inline constexpr const char16_t* kTime = u"xs:time";
inline constexpr const char16_t* kDateTime = u"xs:dateTime";
inline constexpr const char16_t* kHexBinary = u"xs:hexBinary";

inline constexpr const char16_t* kSchemaElement = u"xs:schema";
inline constexpr const char16_t* kElement = u"xs:element";
inline constexpr const char16_t* kAttribute = u"xs:attribute";
inline constexpr const char16_t* kComplexType = u"xs:complexType";
inline constexpr const char16_t* kSequence = u"xs:sequence";
inline constexpr const char16_t* kSimpleContent = u"xs:simpleContent";
inline constexpr const char16_t* kExtension = u"xs:extension";

inline constexpr const char16_t* kName = u"name";
inline constexpr const char16_t* kType = u"type";
inline constexpr const char16_t* kNillable = u"nillable";
inline constexpr const char16_t* kTrue = u"true";
inline constexpr const char16_t* kRef = u"ref";
inline constexpr const char16_t* kMinOccurs = u"minOccurs";
inline constexpr const char16_t* kMaxOccurs = u"maxOccurs";
inline constexpr const char16_t* kUnbounded = u"unbounded";
inline constexpr const char16_t* kMixed = u"mixed";
inline constexpr const char16_t* kBase = u"base";
inline constexpr const char16_t* kTargetNamespace = u"targetNamespace";
inline constexpr const char16_t* kElementFormDefault = u"elementFormDefault";
inline constexpr const char16_t* kAttributeFormDefault = u"attributeFormDefault";
inline constexpr const char16_t* kQualified = u"qualified";
inline constexpr const char16_t* kUnqualified = u"unqualified";
inline constexpr const char16_t* kPcdata = u"#PCDATA";

// ".%d" of the process's ANSI code page: the conversion locale the export
// returns to.
std::u16string processCodePageSuffix();

}  // namespace rfxml
