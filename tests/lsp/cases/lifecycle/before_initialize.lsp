# Before initialize a request is refused with -32002 and a notification is
# dropped (the document opened here is never analysed); initialize then
# works, and a second initialize is refused.
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"textDocument/diagnostic","params":{"textDocument":{"uri":"file:///a.vst"}}}
<-- {"jsonrpc":"2.0","id":1,"error":{"code":-32002,"message":"*"}}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///a.vst","languageId":"vestra","version":1,"text":"<X/>"}}}
--> {"jsonrpc":"2.0","id":"two","method":"initialize","params":{"capabilities":{}}}
<-- {"jsonrpc":"2.0","id":"two","result":{"capabilities":{"positionEncoding":"utf-16","*":"*"},"serverInfo":{"name":"vst_lsp","version":"*"}}}
--> {"jsonrpc":"2.0","id":3,"method":"initialize","params":{"capabilities":{}}}
<-- {"jsonrpc":"2.0","id":3,"error":{"code":-32600,"message":"*"}}
--> {"jsonrpc":"2.0","id":4,"method":"textDocument/diagnostic","params":{"textDocument":{"uri":"file:///a.vst"}}}
<-- {"jsonrpc":"2.0","id":4,"error":{"code":-32602,"message":"the document is not open: file:///a.vst"}}
--> {"jsonrpc":"2.0","id":5,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":5,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
