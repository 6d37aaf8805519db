#pragma once

/** Drawing styles of the panel controls, given to their constructors and read by the
    look and feel and the panel painter. The numbers are stable. */
struct KnobStyle
{
    static constexpr int Standard = 0;
    static constexpr int Alternate = 1;
    static constexpr int Step = 2;
};

struct ComboColourScheme
{
    static constexpr int Dark = 0;
    static constexpr int Muted = 1;
    static constexpr int Panel = 2;
};

struct ButtonStyle
{
    static constexpr int Lamp = 0;
    static constexpr int Raised = 1;
    static constexpr int Compact = 2;
};
