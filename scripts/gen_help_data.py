#!/usr/bin/python3
"""Packs the help texts into the firmware's help data.

Reads the English topics files (Tamsk/home/help/help_data/help_topics_en.txt,
then the CAS commands' help_topics_cas_en.txt) and writes a C++ source with
the topic table, the nine packed language blocks of every topic and one
prefix-code tree per language. Languages other than English have no texts:
their blocks hold three empty strings. A topic number may appear in one
file only.

Usage: gen_help_data.py <topics.txt>... <output.cpp>
       gen_help_data.py --expected <topics.txt>... <table.txt>
The second form writes the tests' reference table: one line per topic,
number, name, title and body separated by tabs, with backslash, tab and
newline escaped with a backslash (\\\\, \\t, \\n); the record shown for a
topic without texts ("@missing") is the line numbered 1311.
"""
import heapq
import itertools
import sys

TOPIC_LIMIT = 1310
LANGUAGES = 9
MISSING = "missing"
# The number by which the firmware reads the missing record.
MISSING_NUMBER = TOPIC_LIMIT + 1


def new_record():
    return {"name": "", "title": "", "children": [], "related": [], "examples": None, "body": []}


def parse(paths):
    topics, keys = {}, []
    for path in paths:
        parse_file(path, topics, keys)
    return finish(topics, keys)


def parse_file(path, topics, keys):
    current, in_body = None, False
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if line.startswith("@topic "):
                number = int(line.split()[1])
                if not 0 <= number < TOPIC_LIMIT or number in topics:
                    sys.exit("%s: bad or repeated topic %d" % (path, number))
                current = new_record()
                topics[number] = current
                in_body = False
            elif line.strip() == "@missing":
                if MISSING in topics:
                    sys.exit("repeated @missing")
                current = new_record()
                topics[MISSING] = current
                in_body = False
            elif line.startswith("@key "):
                _, code, topic = line.split()
                if int(code) in [k for k, _ in keys]:
                    sys.exit("repeated key " + code)
                keys.append((int(code), int(topic)))
                current, in_body = None, False
            elif in_body:
                current["body"].append(line)
            elif line.startswith("#") or not line.strip():
                continue
            elif current is None:
                sys.exit("text outside a topic: " + line)
            else:
                field, _, value = line.partition(":")
                value = value.strip()
                if field == "body":
                    in_body = True
                elif field in ("children", "related"):
                    current[field] = [int(v) for v in value.split()]
                elif field in ("name", "title", "examples"):
                    current[field] = value
                else:
                    sys.exit("unknown field " + field)


def finish(topics, keys):
    for number, topic in topics.items():
        for other in topic["children"] + topic["related"]:
            if other not in topics:
                sys.exit("topic %s names missing topic %d" % (number, other))
        topic["body"] = "\n".join(topic["body"]).strip("\n")
    for code, topic in keys:
        if topic not in topics:
            sys.exit("key %d names missing topic %d" % (code, topic))
    missing = topics.pop(MISSING, None)
    return topics, keys, missing


def units(text):
    data = text.encode("utf-16-le")
    return [data[i] | data[i + 1] << 8 for i in range(0, len(data), 2)]


def strings_of(topic):
    """The three NUL-terminated strings of a block, as UTF-16 units."""
    if topic is None:
        return [0, 0, 0]
    out = []
    for text in (topic["name"], topic["title"], topic["body"]):
        out += units(text) + [0]
    return out


def build_tree(counts):
    """A prefix-code tree: a leaf is an int, a node a pair (bit 0, bit 1)."""
    order = itertools.count()
    heap = [(n, next(order), c) for c, n in sorted(counts.items())]
    heapq.heapify(heap)
    if len(heap) == 1:
        return (heap[0][2], heap[0][2])
    while len(heap) > 1:
        n0, _, a = heapq.heappop(heap)
        n1, _, b = heapq.heappop(heap)
        heapq.heappush(heap, (n0 + n1, next(order), (a, b)))
    return heap[0][2]


def codes_of(node, prefix, out):
    if isinstance(node, int):
        out.setdefault(node, prefix)
        return
    codes_of(node[0], prefix + [0], out)
    codes_of(node[1], prefix + [1], out)


def serialise(node):
    """Node bytes: type 0 jump, 1 leaf on bit 1, 2 leaf on bit 0, 3 two leaves."""
    zero, one = node
    word = lambda v: [v & 0xFF, v >> 8]
    if isinstance(zero, int) and isinstance(one, int):
        return [3] + word(zero) + word(one)
    if isinstance(one, int):
        return [1] + word(one) + serialise(zero)
    if isinstance(zero, int):
        return [2] + word(zero) + serialise(one)
    first = serialise(zero)
    if len(first) > 0xFFFF:
        sys.exit("code tree too large")
    return [0] + word(len(first)) + first + serialise(one)


def pack(text_units, codes):
    out, bits, filled = [], 0, 0
    for unit in text_units:
        for bit in codes[unit]:
            bits |= bit << filled
            filled += 1
            if filled == 8:
                out.append(bits)
                bits, filled = 0, 0
    if filled:
        out.append(bits)
    return out


def c_bytes(values):
    return ", ".join(str(v) for v in values)


def packed_record(name, topic, languages):
    """The C++ lines of a topic's packed blocks, lists and examples."""
    lines, blocks = [], []
    for language, (_, codes) in enumerate(languages):
        packed = pack(strings_of(topic if language == 0 else None), codes)
        blocks += [len(packed) & 0xFF, len(packed) >> 8] + packed
    lines.append("constexpr std::uint8_t kPacked%s[] = {%s};" % (name, c_bytes(blocks)))
    topic["packed_size"] = len(blocks)
    for field in ("children", "related"):
        if topic[field]:
            values = [len(topic[field])] + topic[field]
            lines.append("constexpr std::uint16_t k%s%s[] = {%s};" % (field.title(), name, c_bytes(values)))
    if topic["examples"]:
        lines.append("constexpr char16_t kExamples%s[] = {%s, 0};" % (name, c_bytes(units(topic["examples"]))))
    return lines


def record_initializer(name, topic):
    children = "kChildren%s" % name if topic["children"] else "nullptr"
    related = "kRelated%s" % name if topic["related"] else "nullptr"
    examples = "kExamples%s" % name if topic["examples"] else "nullptr"
    return "{kPacked%s, %d, %s, %s, %s}" % (name, topic["packed_size"], children, related, examples)


def main(sources, target):
    topics, keys, missing = parse(sources)
    everything = list(topics.values()) + ([missing] if missing else [])
    languages = []
    for language in range(LANGUAGES):
        counts = {}
        for topic in everything:
            text = strings_of(topic if language == 0 else None)
            for unit in text:
                counts[unit] = counts.get(unit, 0) + 1
        counts.setdefault(0, 1)
        tree = build_tree(counts)
        codes = {}
        codes_of(tree, [], codes)
        languages.append((serialise(tree), codes))

    lines = [
        "// Generated by scripts/gen_help_data.py from the topics files in Tamsk/home/help/help_data.",
        "// Do not edit: change the topics files instead.",
        '#include "Tamsk/home/help/help_data.h"',
        "",
        "namespace help {",
        "namespace {",
        "",
    ]
    for language, (tree, _) in enumerate(languages):
        lines.append("constexpr std::uint8_t kTree%d[] = {%s};" % (language, c_bytes(tree)))
    lines.append("constexpr THelpBytes kTrees[HelpLanguageCount] = {")
    for language, (tree, _) in enumerate(languages):
        lines.append("    {kTree%d, %d}," % (language, len(tree)))
    lines.append("};")
    lines.append("")
    for number in sorted(topics):
        lines += packed_record(str(number), topics[number], languages)
    if missing:
        lines += packed_record("Missing", missing, languages)
        lines.append("constexpr THelpTopicRecord kMissing = %s;" % record_initializer("Missing", missing))
    lines.append("")
    lines.append("constexpr THelpTopicRecord kTopics[HelpTopicLimit] = {")
    for number in range(TOPIC_LIMIT):
        topic = topics.get(number)
        if topic is None:
            lines.append("    {},")
            continue
        lines.append("    %s," % record_initializer(str(number), topic))
    lines.append("};")
    lines.append("")
    lines.append("constexpr std::uint16_t kKeyTopics[] = {%s};" % c_bytes([v for pair in keys for v in pair]))
    lines.append("")
    lines.append("} // namespace")
    lines.append("")
    lines.append("const THelpData &BuiltInHelpData()")
    lines.append("{")
    lines.append("    static constexpr THelpData data = {kTopics, HelpTopicLimit, kTrees, kKeyTopics, %d, %s};"
                 % (len(keys), "&kMissing" if missing else "nullptr"))
    lines.append("    return data;")
    lines.append("}")
    lines.append("")
    lines.append("} // namespace help")
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def expected(sources, target):
    topics, _, missing = parse(sources)
    if missing:
        topics[MISSING_NUMBER] = missing
    escape = lambda t: t.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
    with open(target, "w", encoding="utf-8") as f:
        for number in sorted(topics):
            topic = topics[number]
            fields = [str(number), topic["name"], topic["title"], topic["body"]]
            f.write("\t".join(escape(v) for v in fields) + "\n")


if __name__ == "__main__":
    if len(sys.argv) >= 4 and sys.argv[1] == "--expected":
        expected(sys.argv[2:-1], sys.argv[-1])
    elif len(sys.argv) >= 3 and sys.argv[1] != "--expected":
        main(sys.argv[1:-1], sys.argv[-1])
    else:
        sys.exit(__doc__)
