"""The way of one call through the rooms (source files) of the program.

Reads the trace call_trace.cpp writes and the executable's symbols (`nm -l`),
follows the first call of the function named on the command line, and prints
the rooms it passes through: a room is a source file under src/ whose path
matches the rooms pattern, its .hpp and .cpp together (a function of no room
leaves control in the room it was called from, and so does a function that
only makes, copies, drops or tests a value: a constructor, a destructor, an
operator other than a call). The way is the room control is in after each
call into a room and each return from it; a call that repeats an earlier one
(the same function from the same place, its calls passing through the same
rooms, as the turns of a loop do) is walked once.

  stays       runs of the way in one room
  rooms       the distinct rooms
  returns     stays in a room the way has already left once
  call-backs  calls into a room that a caller further up is in (back up the way)
"""

import collections
import re
import struct
import subprocess
import sys

Node = collections.namedtuple("Node", "function site children")


def symbols(executable, source_root):
    """Address (from the executable's start) -> (name, source path under the root)."""
    listed = subprocess.run(["nm", "-C", "-l", "--defined-only", executable], capture_output=True, text=True,
                            check=True).stdout
    start = None
    by_address = {}
    for line in listed.splitlines():
        head, _, where = line.partition("\t")
        parts = head.split(" ", 2)
        if len(parts) < 3:
            continue
        address, kind, name = int(parts[0], 16), parts[1], parts[2]
        if name == "__executable_start":
            start = address
        if kind not in "tTwW":
            continue
        path = where.rsplit(":", 1)[0]
        if path.startswith(source_root + "/"):
            path = path[len(source_root) + 1:]
        by_address[address] = (name, path)
    if start is None:
        sys.exit("the executable has no __executable_start")
    return {address - start: value for address, value in by_address.items()}


def events(trace):
    with open(trace, "rb") as file:
        data = file.read()
    for kind, function, site in struct.iter_unpack("<QQQ", data):
        yield kind, function, site


def call_tree(trace, first_function):
    """The tree of calls made by the first call of `first_function`, and the number of calls in it."""
    stack = []
    root = None
    calls = 0
    for kind, function, site in events(trace):
        if root is None:
            if kind == 1 and function == first_function:
                root = Node(function, site, [])
                stack = [root]
                calls = 1
            continue
        if kind == 1:
            node = Node(function, site, [])
            stack[-1].children.append(node)
            stack.append(node)
            calls += 1
        else:
            while stack and stack[-1].function != function:
                stack.pop()  # left by an exception without its exit
            if stack:
                stack.pop()
            if not stack:
                break
    if root is None:
        sys.exit("the trace never enters the function followed")
    return root, calls


def handles_a_value(name):
    """A constructor, a destructor or an operator (not a call operator, which is a function object's body)."""
    qualified = name.replace("(anonymous namespace)", "{anonymous}").split("(", 1)[0]
    parts = [re.sub(r"<.*>$", "", part) for part in qualified.split("::")]
    if len(parts) >= 2 and parts[-1].lstrip("~") == parts[-2]:
        return True
    return parts[-1].startswith("operator") and not name.split("::")[-1].startswith("operator()")


def room_of(name, path, rooms):
    if not path.startswith("src/") or not rooms.search(path) or handles_a_value(name):
        return None
    return re.sub(r"\.(hpp|cpp)$", "", path[len("src/"):])


def walk(root, room_at):
    """The way (a room after each call into a room and each return from one) and the call-backs."""
    # A call's signature: the rooms its own calls pass through, "." for the
    # room it was called from, runs of one room as one.
    signatures = {}
    order = []
    pending = [root]
    while pending:  # children after their parents; signed in the reverse order
        node = pending.pop()
        order.append(node)
        pending.extend(node.children)
    for node in reversed(order):
        own = room_at(node.function) or "."
        rooms = [own]
        for child in node.children:
            for room in signatures[id(child)] + (own,):
                room = own if room == "." else room
                if room != rooms[-1]:
                    rooms.append(room)
        signatures[id(node)] = tuple(rooms)

    seen = set()
    way = [room_at(root.function)]
    call_backs = 0

    def visit(node, rooms_above, current):
        nonlocal call_backs
        for child in node.children:
            key = (child.site, child.function, signatures[id(child)])
            if key in seen:
                continue
            seen.add(key)
            room = room_at(child.function)
            inner = room or current
            if room is not None and room != current:
                way.append(room)
                if room in rooms_above:
                    call_backs += 1
            visit(child, rooms_above | {current}, inner)
            if inner != current:
                way.append(current)

    visit(root, frozenset(), way[0])
    return way, call_backs


def main():
    executable, trace, source_root, pattern, followed = sys.argv[1:6]
    by_address = symbols(executable, source_root)
    rooms = re.compile(pattern)
    matching = [address for address, (name, _) in by_address.items() if name.startswith(followed + "(")]
    if len(matching) != 1:
        sys.exit(f"{len(matching)} functions named {followed}")
    root, calls = call_tree(trace, matching[0])

    def room_at(function):
        entry = by_address.get(function)
        return room_of(entry[0], entry[1], rooms) if entry else None

    way, call_backs = walk(root, room_at)
    stays = [room for i, room in enumerate(way) if i == 0 or way[i - 1] != room]
    left = set()
    returns = 0
    for i, room in enumerate(stays):
        if room in left:
            returns += 1
        if i + 1 < len(stays):
            left.add(room)
    print(f"calls {calls}, stays {len(stays)}, rooms {len(set(stays))}, returns {returns}, call-backs {call_backs}")
    print("  " + " > ".join(stays))


if __name__ == "__main__":
    main()
