/*
 * Reduces a plug-in state tree to one canonical form so that states can be hashed and compared.
 * normaliseStateXml is the single pipeline: it drops old patch cables, migrates destination
 * indices from older schemas through the remap functions, strips preset, host-only and transport
 * data, rewrites PARAM values as the shortest text of their float, pins the two flag attributes to
 * "0" or "1" and sorts the root attributes. computeXmlFingerprint and isEquivalentState each
 * normalise copies, so callers' trees are untouched. The hash needs identical text, while
 * elementsMatch allows float rounding in value attributes.
 */
#include "processor/StateXml.h"

#include "processor/ParameterLayout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace zantor
{

PresetSource presetSourceFromString (const juce::String& text)
{
    if (text == "factory") return PresetSource::Factory;
    if (text == "user")    return PresetSource::User;
    if (text == "legacy")  return PresetSource::Legacy;
    return PresetSource::None;
}

juce::String presetSourceToString (PresetSource source)
{
    switch (source)
    {
        case PresetSource::Factory: return "factory";
        case PresetSource::User:    return "user";
        case PresetSource::Legacy:  return "legacy";
        case PresetSource::None:    break;
    }
    // None reaches this line, and so does any out-of-range number cast into the enum; both yield
    // an empty string.
    return {};
}

const juce::StringArray& getHostOnlyStateAttributes()
{
    // A function-local static is built once, on first call, and lives until program exit, so the
    // returned reference never dangles.
    static const juce::StringArray names { "hostProgram", "valueReadout", "editorWidth", "editorHeight",
                                           "remoteInstanceId", "remotePersistentIdentity" };
    return names;
}

namespace
{
// A decimal number and nothing else, white space aside; "nan", "inf" and words are no values.
bool isFiniteNumberText (const juce::String& text)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();

    // Advances the shared pointer p past a run of digits and returns how many it passed, so each
    // call continues where the previous one stopped.
    auto skipDigits = [&p]
    {
        int count = 0;
        while (juce::CharacterFunctions::isDigit (*p))
        {
            ++p;
            ++count;
        }
        return count;
    };

    if (*p == '-' || *p == '+')
        ++p;

    // Digits before and after the point are counted together, so ".5" and "5." pass while "." or
    // "-" alone fails.
    auto digits = skipDigits();
    if (*p == '.')
    {
        ++p;
        digits += skipDigits();
    }

    if (digits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '-' || *p == '+')
            ++p;
        // An exponent marker needs at least one digit after its optional sign: "1e" and "1e+"
        // fail.
        if (skipDigits() == 0)
            return false;
    }

    // p must have reached the end, so trailing text such as "1.5x" fails. The converted value must
    // also be finite, which the grammar alone does not ensure.
    return p.isEmpty() && std::isfinite (trimmed.getDoubleValue());
}

juce::XmlElement* findFirstChildWithId (juce::XmlElement& xml, const juce::String& id)
{
    // Only the first child with the id is returned; any later duplicates are never seen by callers
    // of this helper.
    for (auto* child : xml.getChildIterator())
        if (child->getStringAttribute ("id") == id)
            return child;
    return nullptr;
}

// Old schemas stored indices as floats; anything that is not a number is left for the
// loader, which keeps the parameter's current value.
void remapDestination (juce::XmlElement& xml, const juce::String& id, int schema, int (*remapSchema1) (int), int (*remapSchema2) (int))
{
    auto* child = findFirstChildWithId (xml, id);
    if (child == nullptr || ! isFiniteNumberText (child->getStringAttribute ("value")))
        return;

    // Clamping before the cast keeps the rounded value inside int range; for example 7.6 becomes
    // index 8.
    const auto stored = juce::jlimit (-1.0e6, 1.0e6, child->getDoubleAttribute ("value"));
    const auto index = (int) std::round (stored);
    // A schema-1 index goes through the first function only, not through the second as well;
    // schema 3 or higher passes unchanged.
    const auto remapped = schema <= 1 ? remapSchema1 (index) : schema == 2 ? remapSchema2 (index) : index;
    child->setAttribute ("value", remapped);
}

void migrateDestinationSchema (juce::XmlElement& xml, const char* schemaAttribute, int currentSchema,
                               const juce::StringArray& ids, int (*remapSchema1) (int), int (*remapSchema2) (int))
{
    // A state without the attribute counts as schema 1. Because the current schema is written back
    // afterwards, a second run on the same tree does nothing.
    const auto schema = xml.getIntAttribute (schemaAttribute, 1);
    if (schema >= currentSchema)
        return;

    for (const auto& id : ids)
        remapDestination (xml, id, schema, remapSchema1, remapSchema2);

    xml.setAttribute (schemaAttribute, currentSchema);
}

// Works on the element's own attributes only, not its children. A new attribute is appended after
// the existing ones, so clearing the attributes and setting them again in sorted order reorders
// them.
void sortAttributes (juce::XmlElement& xml)
{
    std::vector<std::pair<juce::String, juce::String>> attributes;
    for (int i = 0; i < xml.getNumAttributes(); ++i)
        attributes.emplace_back (xml.getAttributeName (i), xml.getAttributeValue (i));

    std::stable_sort (attributes.begin(), attributes.end(),
                      [] (const auto& a, const auto& b) { return a.first.compare (b.first) < 0; });

    xml.removeAllAttributes();
    for (const auto& [name, value] : attributes)
        xml.setAttribute (name, value);
}

// Equal text matches at once; otherwise both must be numbers whose difference is within 1e-5
// relative, with a floor of 1e-3 on the scale. Example: "0.3" and "0.300000011920929" differ by
// about 1.2e-8, well under 3e-6. Near zero the bound is 1e-8.
bool valuesMatch (const juce::String& a, const juce::String& b)
{
    if (a == b)
        return true;

    if (! isFiniteNumberText (a) || ! isFiniteNumberText (b))
        return false;

    const auto x = a.getDoubleValue(), y = b.getDoubleValue();
    return std::abs (x - y) <= 1.0e-5 * std::max ({ 1.0e-3, std::abs (x), std::abs (y) });
}

// The tree writes a value it set itself as a double ("0.0", "0.300000011920929") but
// keeps a loaded one as the text it read ("0", "0.3"). Parameter values are floats, so
// each is written as the shortest text of its float, and one sound hashes one way.
void canonicaliseParamValues (juce::XmlElement& xml)
{
    // Only PARAM elements that are direct children are visited; text that is not a number stays as
    // it is.
    for (auto* param : xml.getChildWithTagNameIterator ("PARAM"))
    {
        const auto text = param->getStringAttribute ("value");
        if (! isFiniteNumberText (text))
            continue;

        std::array<char, 32> digits {};
        // to_chars without a format gives the shortest text that reads back as the same float; for
        // example "0.300000011920929" becomes "0.3" and "0.0" becomes "0". 32 bytes hold any such
        // text.
        const auto result = std::to_chars (digits.data(), digits.data() + digits.size(), (float) text.getDoubleValue());
        param->setAttribute ("value", juce::String (digits.data(), (size_t) (result.ptr - digits.data())));
    }
}

// Order-sensitive: attributes and children must appear in the same order, which is why both sides
// are normalised first. Only attributes named "value" get the numeric tolerance, and text elements
// must match exactly.
bool elementsMatch (const juce::XmlElement& a, const juce::XmlElement& b)
{
    if (a.isTextElement() || b.isTextElement())
        return a.isTextElement() && b.isTextElement() && a.getText() == b.getText();

    if (a.getTagName() != b.getTagName() || a.getNumAttributes() != b.getNumAttributes()
        || a.getNumChildElements() != b.getNumChildElements())
        return false;

    for (int i = 0; i < a.getNumAttributes(); ++i)
    {
        const auto name = a.getAttributeName (i);
        if (name != b.getAttributeName (i))
            return false;

        const auto valueA = a.getAttributeValue (i), valueB = b.getAttributeValue (i);
        if (! (name == "value" ? valuesMatch (valueA, valueB) : valueA == valueB))
            return false;
    }

    // The child counts are equal by this point, so childB is never null while childA is not.
    for (auto* childA = a.getFirstChildElement(), *childB = b.getFirstChildElement();
         childA != nullptr; childA = childA->getNextElement(), childB = childB->getNextElement())
        if (! elementsMatch (*childA, *childB))
            return false;

    return true;
}
} // namespace

int remapModDestinationSchema1 (int index)
{
    static constexpr int table[] = { 0, 1, 2, 5, 8, 13, 14, 11, 0, 0, 16, 0, 0, 0, 0 };
    // Any index outside the table, negative or 15 and above, becomes 0.
    return juce::isPositiveAndBelow (index, (int) std::size (table)) ? table[index] : 0;
}

int remapLfoDestinationSchema1 (int index)
{
    static constexpr int table[] = { 0, 1, 2, 5, 8, 13, 14, 11, 0, 0, 16, 0, 0, 6, 7 };
    return juce::isPositiveAndBelow (index, (int) std::size (table)) ? table[index] : 0;
}

// Schema 3 inserted "VCA EG" at index 15 in both lists.
int remapModDestinationSchema2 (int index) { return index > 14 ? index + 1 : index; }
// Example: 14 stays 14, and 15 becomes 16.
int remapLfoDestinationSchema2 (int index) { return index > 14 ? index + 1 : index; }

void migrateModDestinationSchema (juce::XmlElement& xml)
{
    // Both mod destination parameters are remapped under the one schema attribute.
    migrateDestinationSchema (xml, "modDestinationSchema", currentModDestinationSchema,
                              { getModDestinationParamID (0), getModDestinationParamID (1) },
                              remapModDestinationSchema1, remapModDestinationSchema2);
}

void migrateLfoDestinationSchema (juce::XmlElement& xml)
{
    migrateDestinationSchema (xml, "lfoDestinationSchema", currentLfoDestinationSchema,
                              { "lfoDest" },
                              remapLfoDestinationSchema1, remapLfoDestinationSchema2);
}

void addParamIfMissing (juce::XmlElement& xml, const juce::String& id, float value)
{
    if (findFirstChildWithId (xml, id) != nullptr)
        return;

    auto* param = xml.createNewChildElement ("PARAM");
    param->setAttribute ("id", id);
    // The value text is written as juce::String formats a float, not in the shortest form that
    // canonicaliseParamValues produces.
    param->setAttribute ("value", juce::String (value));
}

void keepParamValueWhereUnusable (juce::XmlElement& xml, const juce::String& id, float value)
{
    juce::XmlElement* first = nullptr;
    juce::Array<juce::XmlElement*> duplicates;

    // Matches are collected first and removed afterwards, so the tree is not changed while it is
    // being iterated.
    for (auto* child : xml.getChildIterator())
    {
        if (child->getStringAttribute ("id") != id)
            continue;

        if (first == nullptr)
            first = child;
        else
            duplicates.add (child);
    }

    for (auto* duplicate : duplicates)
        xml.removeChildElement (duplicate, true);

    // Only the first match is checked. With "nan" followed by "0.2", the "0.2" child is deleted
    // and the first gets value.
    if (first == nullptr)
        addParamIfMissing (xml, id, value);
    else if (! isFiniteNumberText (first->getStringAttribute ("value")))
        first->setAttribute ("value", juce::String (value));
}

void removeTransportParams (juce::XmlElement& xml)
{
    juce::Array<juce::XmlElement*> transport;
    // Any child with these ids is removed, whatever its tag name.
    for (auto* child : xml.getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");
        if (id == "seqRun" || id == "seqResetOnStart")
            transport.add (child);
    }

    for (auto* child : transport)
        xml.removeChildElement (child, true);
}

void removePatchCables (juce::XmlElement& xml)
{
    for (auto* child : xml.getChildIterator())
    {
        if (child->getTagName().equalsIgnoreCase ("PatchCables"))
        {
            xml.removeChildElement (child, true);
            // Returning straight after the removal keeps the loop from advancing from a deleted
            // element, and it is also why only the first match is removed.
            return;
        }
    }
}

void removeTextElements (juce::XmlElement& xml)
{
    xml.deleteAllTextElements();
    // Recursion goes as deep as the tree.
    for (auto* child : xml.getChildIterator())
        removeTextElements (*child);
}

void normaliseStateXml (juce::XmlElement& xml)
{
    // Migrations run before canonicalisation, so the remapped indices are rewritten in canonical
    // form too.
    removePatchCables (xml);
    migrateModDestinationSchema (xml);
    migrateLfoDestinationSchema (xml);

    xml.removeAttribute ("currentPresetName");
    xml.removeAttribute ("currentPresetSource");
    for (const auto& name : getHostOnlyStateAttributes())
        xml.removeAttribute (name);

    removeTransportParams (xml);
    canonicaliseParamValues (xml);

    // A file without the flags loads as if they were "0".
    for (const auto* flag : { "pageBInitialised", "chainMode" })
        xml.setAttribute (flag, xml.getBoolAttribute (flag) ? "1" : "0");

    // Sorting comes last so it also covers the attributes that the migrations and the flag lines
    // wrote.
    sortAttributes (xml);
}

juce::int64 computeXmlFingerprint (const juce::XmlElement& xml)
{
    // The copy is normalised instead of the argument, so a caller's tree keeps its preset name and
    // host-only attributes.
    juce::XmlElement copy (xml);
    normaliseStateXml (copy);
    // The hash is taken over JUCE's default text form, so it changes if that text form changes.
    return copy.toString().hashCode64();
}

bool isEquivalentState (const juce::XmlElement& a, const juce::XmlElement& b)
{
    // Both sides are copied and normalised, because elementsMatch cares about order and exact
    // tags.
    juce::XmlElement normalisedA (a), normalisedB (b);
    normaliseStateXml (normalisedA);
    normaliseStateXml (normalisedB);
    return elementsMatch (normalisedA, normalisedB);
}

} // namespace zantor
