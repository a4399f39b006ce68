"""Meeting alert identifiers worked out here, apart from the C++ code, for
MeetingAlertPlanner_test.cpp: one line per case, in the order of its table.
Starts are in nanoseconds since 1970 so no float rounding takes part."""

CASES = [
    # (id, title, url or None, start in ns, lead minutes as passed)
    ("evt-1", "Daily", "https://meet.google.com/abc-defg-hij", 1_700_000_000_000_000_000, 5),
    ("evt-2", "Planejamento trimestral", None, 1_700_003_600_500_000_000, 10),
    ("antigo", "Reunião ☕", "https://acme.zoom.us/j/123456789?pwd=abc", -1_500_000_000, 1),
    ("meio", "x", "https://teams.live.com/meet/9876", -500_000_000, 2),
    ("", "", None, 0, 3),
    ("occ-🇧🇷-é", "  Daily\u00a0sync  ", "HTTPS://MEET.GOOGLE.COM/ABC-DEFG-HIJ", 4_102_444_799_999_999_999, 10),
]


def fnv1a(text):
    value = 0x811C9DC5
    for byte in text.encode("utf-8"):
        value = ((value ^ byte) * 0x01000193) & 0xFFFFFFFF
    return "%08x" % value


def whole_seconds(ns):
    # Toward zero, as the identifier asks: -1.5 s is -1, -0.5 s is 0.
    return -((-ns) // 10**9) if ns < 0 else ns // 10**9


for sample_id, title, url, start_ns, lead in CASES:
    link_part = title + "|" + (url or "")
    print("kelo.meeting.%s.%d.%d.%s" % (fnv1a(sample_id), whole_seconds(start_ns), lead, fnv1a(link_part)))
