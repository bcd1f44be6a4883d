# After shutdown every request is refused as invalid and notifications
# are dropped; exit still ends the server with 0.
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}
<-- {"jsonrpc":"2.0","id":1,"result":"*"}
--> {"jsonrpc":"2.0","id":2,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":2,"result":null}
--> {"jsonrpc":"2.0","id":3,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":3,"error":{"code":-32600,"message":"the server is shut down"}}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///a.vst","languageId":"vestra","version":1,"text":"<X/>"}}}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
