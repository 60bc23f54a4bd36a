#!/usr/bin/python3
"""Writes the poll records of poll_form_writer_test.cpp with Python's struct
module, from the record layout alone, as <case>.vexapoll in this folder.
The polls here and the table in the test describe the same content; keep
them in step. Run: python3 make_poll_fixtures.py"""
import os
import struct

# kind: (item type, A for edit kinds, B, kind parameter rule)
KINDS = {
    1: (2, None, 0, 'none'),     # MultipleChoice
    2: (4, 1, 0, 'none'),        # Number
    3: (5, 1, 1, 'none'),        # Point
    4: (4, 16809, 0, 'none'),    # Expression
    5: (4, 3, 0, 'none'),        # Text
    6: (2, None, 0, 'none'),     # YesNo
    7: (2, None, 0, 'none'),     # TrueFalse
    8: (2, None, 0, 'wording'),  # LikertScale3
    9: (2, None, 0, 'wording'),  # LikertScale5
    10: (3, None, 0, 'count'),   # Selection
    11: (2, None, 0, 'count'),   # Choose (a choose list from 7 choices)
}


def units(text):
    return len(text.encode('utf-16-le')) // 2


def string(text):
    return text.encode('utf-16-le') + b'\0\0'


def line_hint(text):
    if not text:
        return 0
    return min(text.count('\n') + 1, 15)


def poll(pid, title, instructions, questions, popup=False, once=False):
    """questions: (kind, text, choices, can_go_back, wording_set)"""
    pages = len(questions) + 1
    items = 2 * len(questions) + 1
    chars = units(instructions) + 1
    for _, text, choices, _, _ in questions:
        chars += units(text) + 1 + sum(units(c) + 1 for c in choices)
    total = 80 + 4 * pages + 12 * items + 2 * chars

    title_units = title.encode('utf-16-le')
    assert len(title_units) // 2 <= 31
    header = struct.pack('<I64sBBHII', pid, title_units.ljust(64, b'\0'), pages,
                         (1 if popup else 0) | (2 if once else 0), 0, total, 0)
    page_table = struct.pack('<BBH', 1, 0, 0)
    for _, _, _, back, _ in questions:
        page_table += struct.pack('<BBH', 2, 2 if back else 0, 0)

    item_start = 80 + 4 * pages
    string_pos = item_start + 12 * items
    item_table = b''
    strings = b''

    def item(word, a, b, kind, param, strings_at):
        here = item_start + len(item_table)
        return struct.pack('<HHHBBI', word, a, b, kind, param, strings_at - here)

    item_table += item(line_hint(instructions), 0, 0, 0, 0, string_pos)
    strings += string(instructions)
    for kind, text, choices, _, wording in questions:
        item_table += item(line_hint(text), 0, 0, 0, 0, string_pos + len(strings))
        strings += string(text)
        itype, a, b, rule = KINDS[kind]
        if kind == 11 and len(choices) >= 7:
            itype = 1
        if a is None:
            a = len(choices)
        param = {'none': 0, 'count': len(choices), 'wording': wording}[rule]
        item_table += item(itype << 4, a, b, kind, param, string_pos + len(strings))
        for c in choices:
            strings += string(c)
    record = header + page_table + item_table + strings
    assert len(record) == total
    return record


CASES = {
    'point': poll(0x1000, 'Where', 'Answer below.', [(3, 'Give a point', [], False, 0)]),
    'multiple_choice': poll(0x2468ACE0, 'Quiz 1', 'Pick one.\nThen send.',
                            [(1, 'Best one?', ['A', 'B', 'C'], True, 0)], popup=True),
    'number': poll(2, 'N', '', [(2, '2+2=?', [], False, 0)], once=True),
    'expression': poll(4, 'Expr', 'Write it.', [(4, 'Derivative of x\u00b2', [], True, 0)]),
    'text': poll(6, 'Words', 'One line\n\nthree paragraphs', [(5, 'Your name', [], False, 0)]),
    'yes_no': poll(8, 'Y/N', 'Say.', [(6, 'Agree?', ['Yes', 'No'], False, 0)]),
    'true_false': poll(10, 'T/F', 'Say.', [(7, '1<2', ['True', 'False'], False, 0)]),
    'likert3': poll(12, 'L3', 'Rate.', [(8, 'Pace', ['Slow', 'Fine', 'Fast'], False, 1)]),
    'likert5': poll(14, 'L5', 'Rate.', [(9, 'Mood', ['1', '2', '3', '4', '5'], True, 2)]),
    'selection': poll(16, 'Sel', 'All that apply.', [(10, 'Primes', ['2', '3', '4', '5'], False, 0)]),
    'choose6': poll(18, 'C6', 'Choose.', [(11, 'Month', ['J', 'F', 'M', 'A', 'Y', 'U'], False, 0)]),
    'choose7': poll(20, 'C7', 'Choose.', [(11, 'Day', ['Mo', 'Tu', 'We', 'Th', 'Fr', 'Sa', 'Su'], False, 0)]),
    'title31': poll(22, 'T' * 30 + '\u00e9', 'x', [(2, 'q', [], False, 0)]),
    'unicode': poll(24, '\U0001d465 \u00e9t\u00e9', '\u03c0 \u2248 3.14',
                    [(1, '\U0001d465 = ?', ['\u221a2', '\U0001d70b'], False, 0)]),
    'many': poll(0xFFFFFFFE, 'Every kind', 'Ten pages\nof questions.',
                 [(1, 'q1', ['a', 'b'], False, 0), (2, 'q2', [], True, 0), (3, 'q3', [], True, 0),
                  (4, 'q4', [], False, 0), (5, 'q5', [], True, 0), (6, 'q6', ['Y', 'N'], True, 0),
                  (10, 'q7', ['x', 'y', 'z'], False, 0), (11, 'q8', [str(i) for i in range(9)], True, 0),
                  (9, 'q9', ['1', '2', '3', '4', '5'], True, 3), (8, 'q10', ['-', '0', '+'], False, 0)],
                 popup=True, once=True),
}

if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    for name, record in CASES.items():
        with open(os.path.join(here, name + '.vexapoll'), 'wb') as f:
            f.write(record)
