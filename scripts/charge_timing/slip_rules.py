"""The rules on the slips that compile and that the other rules leave alone: a plain decision on a
board value, a marker of the port's own guard that names no operand, an if/else join with no
branch (also one made by a flag), a test's width against its producer, .w and (pc)
operands at constants of a source file, a call's form against its comment, st/sf against the
value stored, a shift's count, an indexed operand, a word index added unsigned, the register
tested, a loop left past its DBcc, a bool handed to a branch helper, a function that returns
an Imm, and an unmarked decision on an untested spawn's result."""
import os
import re

from .tables import *  # noqa: F401,F403
from .reader import *  # noqa: F401,F403
from .rules import *  # noqa: F401,F403
from .code_rules import ANY_BRANCH, DEFINITION_OPEN, block_at, constant_of, family, \
    functions_of, helper_calls, immediate_of, loops
from .slip_base import *  # noqa: F401,F403
from .decision_rules import *  # noqa: F401,F403
from .operand_rules import *  # noqa: F401,F403
from .index_rules import unsigned_index_faults
from .flag_rules import block_bra_faults, held_flag_faults
from .shape_rules import SHAPE_RULE_LABELS, SHAPE_RULES, shape_rule_faults
from .untested_rules import untested_spawn_faults


def slip_rule_faults(path, lines, codes, charges, slips, constants, addresses, typed,
                     field_steps=None):
    """(rule, line, message) of each fault of the rules on slips."""
    if path.replace(os.sep, "/") in HELPER_HEADERS + CONTROL_HELPER_HEADERS:
        return []
    text = "\n".join(codes)
    _, line_at = line_locator(codes)

    named_at = {number: instructions(comment) or [] for number, _, comment in charges
                if comment}
    faults = []
    faults += plain_decision_faults(path, lines, codes, text, line_at, slips, named_at)
    faults += guard_marker_faults(path, lines)
    faults += guard_read_faults(path, lines, codes, text, line_at, slips, field_steps or {})
    faults += join_faults(path, lines, codes, text, line_at, slips)
    faults += held_flag_faults(path, lines, codes, text, line_at, slips)
    faults += block_bra_faults(path, text, line_at)
    faults += test_width_faults(path, lines, codes, named_at, constants)
    faults += reach_faults(path, lines, named_at, constants, addresses)
    faults += call_form_faults(path, lines, codes)
    faults += set_clear_faults(path, lines, codes, named_at, constants)
    faults += shift_count_faults(path, lines, codes, named_at)
    faults += index_faults(path, lines, codes, named_at, constants)
    faults += unsigned_index_faults(path, lines, codes, text, named_at)
    faults += tested_register_faults(path, lines, codes, named_at)
    faults += loop_exit_faults(path, lines, codes, text, line_at, slips)
    faults += bool_condition_faults(path, lines, codes, text, line_at, file_typed(typed, text))
    faults += imm_result_faults(path, codes, text, line_at)
    faults += dropped_branch_faults(path, lines, codes, text, line_at)
    faults += scc_branch_faults(path, lines, codes, text, line_at)
    faults += shape_rule_faults(path, lines, codes, text, line_at, slips, named_at, constants,
                                field_steps or {})
    faults += guard_flag_faults(path, lines, codes, text, line_at, named_at, slips)
    faults += untested_spawn_faults(path, lines, codes, text)
    return faults


SLIP_RULES = ("plain decision", "guard marker", "guard read", "guard flags", "guard list",
              "join without bra", "doubled bra", "test width", "operand reach", "call form",
              "set or clear", "shift count", "index",
              "tested register", "loop exit", "bool condition", "imm result", "dropped branch",
              "scc branch", "unsigned index") + SHAPE_RULES + ("untested spawn",)
SLIP_RULE_LABELS = {
    "plain decision": "decisions on board values with no branch helper",
    "guard marker": "markers of the port's own guard that name no operand",
    "join without bra": "if/else joins (also through a flag) with no bra or return on either "
                        "arm",
    "guard read": "markers of the port's own guard that name a read of the board",
    "guard flags": "decisions with no branch on the flags of a charged test (also as the port's "
                   "own guard)",
    "guard list": "decisions passed as the port's own guard that the kept list does not hold, "
                  "or entries of it that none is",
    "doubled bra": "paths that charge two bras (of a held decision, or in a row)",
    "test width": "tests whose width is not the width the code tests",
    "operand reach": ".w and (pc) operands out of reach of a source file's constant",
    "call form": "calls charged in another form than named or made",
    "set or clear": "st and sf that store the other value",
    "shift count": "shifts by another count than the code's",
    "index": "indexed operands where the code reads a fixed address",
    "unsigned index": "word indexes added to an address without their sign",
    "tested register": "tests of another register than the branch decides on",
    "loop exit": "ways out of a DBcc loop that charge no branch",
    "bool condition": "bools handed to a branch with another condition or none in sight",
    "imm result": "functions and lambdas that return an Imm",
    "dropped branch": "branch, DBcc and Scc results dropped, and plain ifs after them",
    "scc branch": "Scc results decided on as a branch",
    **SHAPE_RULE_LABELS,
    "untested spawn": "decisions on an untested spawn's result not marked as the port's own "
                      "guard, and functions handing it back under a name without _untested",
}
