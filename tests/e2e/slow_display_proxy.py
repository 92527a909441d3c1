#!/usr/bin/env python3
"""A display far away: forwards X connections from a TCP port to an X server's socket and
holds every chunk back for half the round trip in each direction, as a long link does.

    slow_display_proxy.py <X server socket> <round trip ms> [--bytes-per-second N]

Listens on 127.0.0.1:6000+n for a free n and prints n (clients use DISPLAY=127.0.0.1:n).
With --bytes-per-second N the server's answers trickle out at N bytes a second, a tenth
of a second's worth at a time: a display that answers steadily and very slowly.
"""
import argparse
import asyncio
import random
import socket
import sys


def listen_on_free_display():
    for display in random.sample(range(100, 900), 800):
        server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            server.bind(("127.0.0.1", 6000 + display))
        except OSError:
            server.close()
            continue
        server.listen(16)
        return display, server
    sys.exit("no free X display number for the proxy")


async def forward(reader, writer, delay, rate=None):
    """Copies one direction; each chunk leaves `delay` seconds after it came, in order,
    and with a rate, no faster than `rate` bytes a second."""
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def deliver():
        while True:
            due, data = await queue.get()
            pause = due - loop.time()
            if pause > 0:
                await asyncio.sleep(pause)
            if not data:
                writer.close()
                return
            writer.write(data)
            await writer.drain()

    delivery = asyncio.create_task(deliver())
    free_from = 0.0  # when the link has sent what it was given
    try:
        while True:
            data = await reader.read(65536)
            due = loop.time() + delay
            if rate and data:
                step = max(1, rate // 10)
                for start in range(0, len(data), step):
                    piece = data[start:start + step]
                    free_from = max(free_from, due) + len(piece) / rate
                    queue.put_nowait((free_from, piece))
            else:
                queue.put_nowait((max(free_from, due), data))
            if not data:
                break
        await delivery
    except (ConnectionError, OSError):
        delivery.cancel()
        writer.close()


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("x_socket")
    parser.add_argument("round_trip_ms", type=float)
    parser.add_argument("--bytes-per-second", type=int)
    args = parser.parse_args()
    one_way = args.round_trip_ms / 2000

    async def connection(client_reader, client_writer):
        client_writer.transport.get_extra_info("socket").setsockopt(
            socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        server_reader, server_writer = await asyncio.open_unix_connection(args.x_socket)
        await asyncio.gather(
            forward(client_reader, server_writer, one_way),
            forward(server_reader, client_writer, one_way, args.bytes_per_second))

    display, sock = listen_on_free_display()
    server = await asyncio.start_server(connection, sock=sock)
    print(display, flush=True)
    async with server:
        await server.serve_forever()


asyncio.run(main())
